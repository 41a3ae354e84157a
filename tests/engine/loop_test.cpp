/*
 * Drives an Engine frame by frame with chosen time steps and checks callback order, destruction,
 * scene switches, scheduled calls and repeatability. Recorder and HookRecorder turn callbacks into
 * text lines that reach the running test's log through g_log. A test acts on nodes or the engine,
 * then compares Take() with the lines it expects. Node::Create takes no engine argument, so the
 * tests make an Engine before their first node.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/object.hpp"
#include "support/state_hash.hpp"

using namespace apsis::engine;

namespace {

// Null outside a LoopTest, so the plain TEST cases and the destruction of a fixture's engine
// record nothing.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

struct Recorder : Behaviour {
  // Inside the initialiser the name tag means the parameter, so the argument is moved into the
  // member.
  explicit Recorder(std::string tag) : tag(std::move(tag)) {}
  std::string tag;
  void Awake() override { Log(tag + ".Awake"); }
  void OnEnable() override { Log(tag + ".OnEnable"); }
  void Start() override { Log(tag + ".Start"); }
  void FixedUpdate() override { Log(tag + ".Fixed"); }
  void Update() override { Log(tag + ".Update"); }
  void LateUpdate() override { Log(tag + ".Late"); }
  void EndOfFrame() override { Log(tag + ".End"); }
  void OnDisable() override { Log(tag + ".OnDisable"); }
  void OnDestroy() override { Log(tag + ".OnDestroy"); }
};

struct HookRecorder : EngineSystem {
  void BeginFrame(Engine&) override { Log("sys.Begin"); }
  // Adding 0.5 before the cut to int rounds to whole milliseconds: a step of 0.02 s reads 20 even
  // if the float product falls a hair short.
  void PhysicsStep(Engine&, float dt) override { Log("sys.Physics " + std::to_string(int(dt * 1000 + 0.5))); }
  void AfterPhysicsStep(Engine&) override { Log("sys.Contacts"); }
  void Render(Engine&) override { Log("sys.Render"); }
  void EndFrame(Engine&) override { Log("sys.EndFrame"); }
  void OnSceneLoaded(Engine&, const std::string& name) override { Log("sys.Loaded " + name); }
};

// Counts instead of logging, so it also serves the tests below that run without the fixture.
struct UpdateOnly : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Runs before the members are destroyed, so callbacks fired by the engine's own teardown no
  // longer reach the log.
  void TearDown() override { g_log = nullptr; }
  // Hands over the lines gathered since the last call. The clear() matters because a moved-from
  // vector is valid but has no promised content.
  std::vector<std::string> Take() {
    auto out = std::move(log);
    log.clear();
    return out;
  }
  std::vector<std::string> log;
  // Declared after log and so destroyed before it.
  Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(LoopTest, PhasesRunInOrderWithSeveralOrNoPhysicsSteps) {
  engine.AddSystem<HookRecorder>();
  // Adding a component to an active node runs Awake and OnEnable at once. Start waits for the next
  // frame, where it comes after BeginFrame and before the first FixedUpdate.
  Node::Create("a")->AddComponent<Recorder>("a");
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));

  // 0.045 s: two steps of 0.02 and 0.005 s carried over.
  engine.Frame(0.045);
  EXPECT_EQ(Take(), (Lines{"sys.Begin", "a.Start", "a.Fixed", "sys.Physics 20", "sys.Contacts", "a.Fixed",
                           "sys.Physics 20", "sys.Contacts", "a.Update", "a.Late", "sys.Render", "a.End",
                           "sys.EndFrame"}));
  // 0.01 s: 0.015 s accumulated, no step.
  engine.Frame(0.01);
  EXPECT_EQ(Take(), (Lines{"sys.Begin", "a.Update", "a.Late", "sys.Render", "a.End", "sys.EndFrame"}));
  // The carried 0.015 s plus 0.005 s make one step.
  engine.Frame(0.005);
  EXPECT_EQ(engine.stepsThisFrame(), 1);
}

TEST_F(LoopTest, StepsPerFrameAreCappedAndTheBacklogDropped) {
  engine.SetMaxStepsPerFrame(3);
  // One second would need 50 steps of 0.02 s; the cap lets three run.
  engine.Frame(1.0);
  EXPECT_EQ(engine.stepsThisFrame(), 3);
  // A frame of length zero adds no time, so a step here could only come from a backlog that had
  // been kept.
  engine.Frame(0.0);
  EXPECT_EQ(engine.stepsThisFrame(), 0);
}

TEST_F(LoopTest, StartsFirstBehaviourStartsBeforeOthers) {
  // Created before ref, so finding ref.Start first shows that the flag decides and not the order
  // of creation.
  Node::Create("b")->AddComponent<Recorder>("b");
  auto* ref = Node::Create("ref")->AddComponent<Recorder>("ref");
  ref->SetStartsFirst(true);
  // Drops the Awake and OnEnable lines, so that got[0] is the first Start.
  Take();
  engine.Frame(0.001);
  Lines got = Take();
  // ASSERT and not EXPECT: the indexing below needs two lines.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "ref.Start");
  EXPECT_EQ(got[1], "b.Start");
}

TEST_F(LoopTest, InactiveAndDisabledBehavioursAreSkipped) {
  Node* parent = Node::Create("p");
  Node* child = Node::Create("c", parent);
  auto* r = child->AddComponent<Recorder>("c");
  // Switching off the parent disables the child's components too, though the child's own flag
  // stays set. That is why activeSelf and activeInHierarchy differ here.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable", "c.OnDisable"}));
  engine.Frame(0.001);
  EXPECT_TRUE(Take().empty());
  // Coming back gives OnEnable but no second Awake. Start is still owed, because no frame has run
  // with the behaviour enabled.
  parent->SetActive(true);
  r->SetEnabled(false);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable", "c.OnDisable"}));
  engine.Frame(0.001);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  // The first frame that finds the behaviour enabled pays the owed Start ahead of its Update.
  // 0.001 s is too short for a physics step, so no c.Fixed line appears.
  engine.Frame(0.001);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable", "c.Start", "c.Update", "c.Late", "c.End"}));
}

TEST_F(LoopTest, AwakeWaitsForFirstActivation) {
  Node* n = Node::Create("n");
  n->SetActive(false);
  // Added under an inactive node, the component gets no callback at all; the later activation runs
  // Awake and then OnEnable.
  n->AddComponent<Recorder>("n");
  EXPECT_TRUE(Take().empty());
  n->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"n.Awake", "n.OnEnable"}));
}

TEST_F(LoopTest, DestroyIsDeferredToTheEndOfTheFrameUnlessImmediate) {
  struct Killer : Behaviour {
    Node* victim = nullptr;
    bool armed = false;
    void Update() override {
      if (!armed) return;
      // Disarmed first, so that a later frame does not pass the dead victim to Destroy again.
      armed = false;
      Destroy(victim);
      // Reading the victim after Destroy works because Destroy has only marked it; the node stays
      // whole until LateUpdate is over.
      Log(std::string("victim alive in Update: ") + (victim->destroyPending() ? "pending" : "no"));
    }
  };
  Node* victim = Node::Create("victim");
  victim->AddComponent<Recorder>("v");
  Node::Create("child", victim)->AddComponent<Recorder>("vc");
  Handle<Node> h(victim);
  auto* killer = Node::Create("killer")->AddComponent<Killer>();
  killer->victim = victim;
  // An unarmed frame gets the Start calls out of the way, so the next log holds just the frame
  // under test.
  engine.Frame(0.001);
  Take();
  killer->armed = true;
  engine.Frame(0.001);
  Lines got = Take();
  // Both update in this frame; the victim goes after LateUpdate, before rendering.
  Lines want{"v.Update", "vc.Update", "victim alive in Update: pending", "v.Late", "vc.Late",
             "v.OnDisable", "vc.OnDisable", "v.OnDestroy", "vc.OnDestroy"};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(h);
  EXPECT_EQ(engine.FindRoot("victim"), nullptr);

  Node* now = Node::Create("now");
  auto* comp = now->AddComponent<Recorder>("x");
  Handle<Recorder> hc(comp);
  Take();
  // Destroying one component takes effect within the call and leaves its node alive, but
  // GetComponent no longer finds it.
  DestroyImmediate(comp);
  EXPECT_EQ(Take(), (Lines{"x.OnDisable", "x.OnDestroy"}));
  EXPECT_FALSE(hc);
  EXPECT_EQ(now->GetComponent<Recorder>(), nullptr);
  Handle<Node> hn(now);
  DestroyImmediate(now);
  EXPECT_FALSE(hn);
}

TEST_F(LoopTest, DestroyingOthersDuringAPhaseIsSafe) {
  struct Reaper : Behaviour {
    std::vector<Node*> victims;
    void Update() override {
      for (Node* v : victims) DestroyImmediate(v);
      // Emptied so that the next frame's Update does not destroy the same pointers twice.
      victims.clear();
    }
  };
  auto* reaper = Node::Create("reaper")->AddComponent<Reaper>();
  std::vector<Handle<UpdateOnly>> others;
  for (int i = 0; i < 5; ++i) {
    Node* n = Node::Create("n" + std::to_string(i));
    others.emplace_back(n->AddComponent<UpdateOnly>());
    // The reaper was made first, so these nodes go while the Update phase that would still reach
    // them is under way.
    reaper->victims.push_back(n);
  }
  engine.Frame(0.001);
  for (auto& o : others) EXPECT_FALSE(o);
  auto* late = Node::Create("late")->AddComponent<UpdateOnly>();
  engine.Frame(0.001);
  // A component added after the mass removal is updated once in its first frame, neither missed
  // nor visited twice.
  EXPECT_EQ(late->updates, 1);
}

// A component that takes its node (or itself) along when it goes, as a last part of an object may.
TEST_F(LoopTest, DestroyingOnesOwnNodeOrSelfFromOnDestroyIsSafe) {
  // With self set it destroys itself again while already being destroyed; otherwise it destroys
  // the node it sits on, siblings included.
  struct TakesNode : Behaviour {
    std::string tag;
    bool self = false;
    void OnDestroy() override {
      Log(tag + ".OnDestroy");
      if (self)
        DestroyImmediate(this);
      else
        DestroyImmediate(node());
    }
  };
  // And one whose OnDisable does the same.
  struct GoesOnDisable : Behaviour {
    // Re-enters destruction a stage earlier: the component is being disabled because it is being
    // destroyed, and now its node goes as well.
    void OnDisable() override { DestroyImmediate(node()); }
    void OnDestroy() override { Log("g.OnDestroy"); }
  };
  Node* g = Node::Create("g");
  Handle<Component> hg(g->AddComponent<GoesOnDisable>());
  Take();
  DestroyImmediate(hg.get());
  // One line only, although both the component's own destruction and the node's lead to this
  // OnDestroy.
  EXPECT_EQ(Take(), Lines{"g.OnDestroy"});
  EXPECT_FALSE(hg);
  EXPECT_EQ(engine.FindRoot("g"), nullptr);

  // A node's teardown reaches every component once when one of them destroys its siblings.
  struct TakesSibling : Behaviour {
    std::vector<Component*> siblings;
    void OnDestroy() override {
      Log("t.OnDestroy");
      for (Component* s : siblings) DestroyImmediate(s);
    }
  };
  struct Ends : EngineSystem {
    // Counts notices to systems, which must come once per component just like OnDestroy.
    int components = 0;
    void OnComponentDestroyed(Component&) override { ++components; }
  };
  auto& ends = engine.AddSystem<Ends>();
  Node* three = Node::Create("three");
  auto* first = three->AddComponent<Recorder>("first");
  auto* taker = three->AddComponent<TakesSibling>();
  // "last" is added after the taker, which puts the taker in the middle: when its OnDestroy runs,
  // one sibling has already had its own and the other has not.
  taker->siblings = {first, three->AddComponent<Recorder>("last")};
  Take();
  DestroyImmediate(three);
  Lines destroyed;
  for (auto& l : Take())
    if (l.ends_with("OnDestroy")) destroyed.push_back(l);
  // Destroying first a second time adds no line, and last gets a single one although both the
  // taker and the node's teardown reach it.
  EXPECT_EQ(destroyed, (Lines{"first.OnDestroy", "t.OnDestroy", "last.OnDestroy"}));
  EXPECT_EQ(ends.components, 3);

  // Covers four cases: the component takes its node or itself, each through DestroyImmediate and
  // through Destroy plus a frame.
  for (bool self : {false, true})
    for (bool deferred : {false, true}) {
      Node* n = Node::Create("n");
      auto* c = n->AddComponent<TakesNode>();
      c->tag = "c";
      c->self = self;
      auto* other = n->AddComponent<Recorder>("o");
      Handle<Node> hn(n);
      Handle<Component> hc(c), ho(other);
      Take();
      if (deferred) {
        Destroy(c);
        engine.Frame(0.001);
      } else {
        DestroyImmediate(c);
      }
      Lines got = Take();
      // A deferred pass runs a frame and an immediate one does not, so the other recorder's lines
      // differ. Keeping only its OnDestroy makes the four cases comparable.
      std::erase_if(got, [](const std::string& l) { return l.rfind("o.", 0) == 0 && l != "o.OnDestroy"; });
      // Destroying itself leaves the node and the other component alone; destroying the node takes
      // the other one along.
      EXPECT_EQ(got, self ? Lines{"c.OnDestroy"} : (Lines{"c.OnDestroy", "o.OnDestroy"}))
          << "self " << self << " deferred " << deferred;
      EXPECT_FALSE(hc);
      EXPECT_EQ(bool(hn), self);
      EXPECT_EQ(bool(ho), self);
      // The node is left over only in the self cases. Lines from this cleanup are dropped by the
      // Take() of the next pass.
      if (hn) DestroyImmediate(n);
    }
}

TEST_F(LoopTest, DeactivationMayDestroyTheNodesBeingDeactivated) {
  struct TakesAncestor : Behaviour {
    Node* victim = nullptr;
    void OnDisable() override { DestroyImmediate(victim); }
  };
  for (int depth : {0, 1}) {
    Node* top = Node::Create("top");
    Node* child = Node::Create("child", top);
    Node::Create("sibling", top)->AddComponent<Recorder>("s");
    // Depth 0 destroys the very node whose components are being disabled, depth 1 its parent, on
    // which SetActive is still running.
    child->AddComponent<TakesAncestor>()->victim = depth == 0 ? child : top;
    // Sits behind TakesAncestor on the same node, so there is still a component left to disable
    // when the node vanishes.
    child->AddComponent<Recorder>("c");
    Handle<Node> ht(top);
    top->SetActive(false);
    EXPECT_EQ(bool(ht), depth == 0);
    if (depth == 0) {
      // Only the sibling remains; losing one child does not take the other or the parent along.
      EXPECT_EQ(top->childCount(), 1u);
    }
    if (ht) DestroyImmediate(top);
  }
  // Also when the node is moved under an inactive parent.
  struct Moved : EngineSystem {
    int moves = 0;
    void OnNodeParentChanged(Node&) override { ++moves; }
  };
  auto& moved = engine.AddSystem<Moved>();
  Node* hidden = Node::Create("hidden");
  hidden->SetActive(false);
  Node* mover = Node::Create("mover");
  mover->AddComponent<TakesAncestor>()->victim = mover;
  Handle<Node> hm(mover);
  // Moving an active node under an inactive one disables its components, and that OnDisable
  // destroys the mover in the middle of SetParent.
  mover->SetParent(hidden);
  EXPECT_FALSE(hm);
  EXPECT_EQ(hidden->childCount(), 0u);
  // The node no longer exists once the move would be announced, so systems are not told of a
  // parent change.
  EXPECT_EQ(moved.moves, 0);
}

TEST_F(LoopTest, SceneSwitchTakesEffectAfterTheFrameAndKeepsSurvivors) {
  engine.AddSystem<HookRecorder>();
  engine.RegisterScene("Menu", [] { Node::Create("menu")->AddComponent<Recorder>("menu"); });
  engine.RegisterScene("Build", [] { Node::Create("build")->AddComponent<Recorder>("build"); });
  engine.AddSceneLoadedListener([](const std::string& name) { Log("listener " + name); });
  Node* keeper = Node::Create("keeper");
  // keeper belongs to no scene function; this flag is what carries it through the switch to Build.
  keeper->SetSurvivesSceneSwitch(true);
  // A name that was never registered is refused with false, and the current scene stays.
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  ASSERT_TRUE(engine.LoadScene("Menu"));
  engine.Frame(0.001);
  Lines got = Take();
  // The scene is built and announced, systems before listeners, ahead of sys.Begin. The rest of
  // that frame is not compared here.
  Lines head(got.begin(), got.begin() + 5);
  EXPECT_EQ(head, (Lines{"menu.Awake", "menu.OnEnable", "sys.Loaded Menu", "listener Menu", "sys.Begin"}));
  EXPECT_EQ(engine.sceneName(), "Menu");

  struct Switcher : Behaviour {
    // Called in the middle of a frame, so the load has to wait. It would ask again on each Update,
    // but the switch destroys it together with the menu node.
    void Update() override { engine().LoadScene("Build"); }
  };
  engine.FindRoot("menu")->AddComponent<Switcher>();
  engine.Frame(0.001);
  got = Take();
  // The whole frame runs in the old scene; the new one is built after it and starts next frame.
  Lines want{"sys.Begin",    "menu.Update",       "menu.Late",     "sys.Render",     "menu.End",
             "sys.EndFrame", "menu.OnDisable",    "menu.OnDestroy", "build.Awake",   "build.OnEnable",
             "sys.Loaded Build", "listener Build"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(engine.sceneName(), "Build");
  EXPECT_EQ(engine.FindRoot("keeper"), keeper);
  EXPECT_EQ(engine.FindRoot("menu"), nullptr);
  engine.Frame(0.001);
  // Index 0 is sys.Begin, so the new scene's Start is the first behaviour callback of the frame.
  EXPECT_EQ(Take()[1], "build.Start");
}

// A scene object that cleans up another root object of the scene as it goes.
TEST_F(LoopTest, SceneSwitchSurvivesAnOnDestroyThatDestroysAnotherRoot) {
  struct Owner : Behaviour {
    Node* helper = nullptr;
    // Reaches a second root while the switch is walking the old scene's roots, so that walk must
    // cope with an entry vanishing.
    void OnDestroy() override { DestroyImmediate(helper); }
  };
  engine.RegisterScene("Menu", [] {
    // Made before helper, which puts owner first among the roots and leaves helper still to come
    // when owner is destroyed.
    Node* owner = Node::Create("owner");
    Node::Create("helper")->AddComponent<Recorder>("helper");
    owner->AddComponent<Owner>()->helper = Engine::Current().FindRoot("helper");
  });
  engine.RegisterScene("Build", [] { Node::Create("build"); });
  ASSERT_TRUE(engine.LoadScene("Menu"));
  engine.Frame(0.001);
  ASSERT_TRUE(engine.LoadScene("Build"));
  // LoadScene has only noted the request, so clearing the log here loses none of the teardown
  // lines, which come in the next Frame.
  Take();
  engine.Frame(0.001);
  EXPECT_EQ(std::count(log.begin(), log.end(), "helper.OnDestroy"), 1);
  ASSERT_EQ(engine.roots().size(), 1u);
  EXPECT_EQ(engine.roots()[0]->name(), "build");
}

TEST_F(LoopTest, ScheduledCallsRunOnTheGameClockAndStopWhenPaused) {
  int fired = 0, repeats = 0, real = 0;
  // Only the address is used: together with the name it forms the key of a scheduled call.
  int owner = 0;
  engine.Invoke(&owner, "once", 0.5, [&] { ++fired; });
  // The trailing 0.1 is the interval. First due at 0.1 s, it has run at 0.1, 0.2, 0.3 and 0.4
  // after four frames.
  engine.Invoke(&owner, "repeat", 0.1, [&] { ++repeats; }, 0.1);
  engine.Invoke(&owner, "real", 0.3, [&] { ++real; }, 0, Clock::Real);
  engine.RunFrames(4, 0.1);  // t = 0.4
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(repeats, 4);
  EXPECT_EQ(real, 1);

  // At scale 0 the frames still run but game time stands at 0.4, so neither game-clock call comes
  // due and no physics step runs.
  engine.SetTimeScale(0);
  engine.RunFrames(10, 0.1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(repeats, 4);
  EXPECT_DOUBLE_EQ(engine.time(), 0.4);
  EXPECT_EQ(engine.stepsThisFrame(), 0);

  engine.SetTimeScale(1);
  // A new call with the same key replaces the old one.
  engine.Invoke(&owner, "once", 0.3, [&] { fired += 10; });
  engine.RunFrames(2, 0.1);
  EXPECT_EQ(fired, 0);
  engine.Frame(0.1);
  EXPECT_EQ(fired, 10);
  EXPECT_FALSE(engine.IsInvoking(&owner, "once"));
  EXPECT_TRUE(engine.IsInvoking(&owner, "repeat"));
  engine.CancelInvoke(&owner, "repeat");
  engine.Frame(0.1);
  // Four runs before the pause and three at 0.5, 0.6 and 0.7. The cancel comes before the frame
  // that reaches 0.8.
  EXPECT_EQ(repeats, 7);
}

TEST_F(LoopTest, BehaviourInvokesEndWithTheBehaviour) {
  struct Timed : Behaviour {
    int* count;
    explicit Timed(int* c) : count(c) {}
    // The callback captures this, so the schedule must end with the component or it would run on a
    // dead object.
    void Start() override { InvokeRepeating("tick", 0, 0.1, [this] { ++*count; }); }
  };
  int count = 0;
  Node* n = Node::Create("t");
  n->AddComponent<Timed>(&count);
  engine.RunFrames(3, 0.1);
  EXPECT_EQ(count, 3);
  DestroyImmediate(n);
  engine.RunFrames(3, 0.1);
  EXPECT_EQ(count, 3);
}

TEST_F(LoopTest, HeadlessRunsAreDeterministic) {
  auto run = [] {
    // A new engine for each run, so no clock or leftover step time carries over from one to the
    // other.
    Engine e;
    struct Integrator : Behaviour {
      double x = 0, v = 1;
      void FixedUpdate() override {
        v -= 9.8 * engine().deltaTime();
        x += v * engine().deltaTime();
      }
    };
    auto* it = Node::Create("i")->AddComponent<Integrator>();
    // Ten seconds in frames shorter than the 0.02 s step: some frames run one step and others
    // none, so the carrying over of time is part of the result.
    e.RunFrames(600, 1.0 / 60);
    return std::pair(it->x, e.time());
  };
  const auto first = run();
  // Compared exactly and without a tolerance, since the same sequence of steps must give the same
  // bits.
  EXPECT_EQ(first, run());
  // Recorded, so that a change to the frame loop's stepping across commits shows. A change meant to
  // alter it (the step length, catching up after a stall): check the new numbers are intended,
  // then record the hash this test prints.
  const double values[] = {first.first, first.second};
  EXPECT_EQ(apsis::testing::StateHash(values), "0633800b1fca4679") << "x " << first.first << ", time " << first.second;
}

}  // namespace

namespace {
TEST(Engine, WorkPostedFromOtherThreadsRunsAtTheNextFrameInOrder) {
  Engine engine;
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) engine.PostToMainThread([&order, i] { order.push_back(i); });
  });
  // Joined before Frame, so all 100 calls are queued by then, and order is touched by the main
  // thread alone.
  worker.join();
  EXPECT_TRUE(order.empty());
  engine.Frame(0.01);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}
}  // namespace

namespace {
// Systems keep tables of nodes and components; every one reported created must be reported gone.
TEST(Engine, SystemsHearOfEveryDestructionAlsoOfObjectsMadeDuringTeardown) {
  // Counts up on creation or enabling and down on the opposite, so zero at the end means that each
  // notice had its partner.
  struct Counter : EngineSystem {
    int nodes = 0, enabled = 0;
    void OnNodeCreated(Node&) override { ++nodes; }
    void OnNodeDestroyed(Node&) override { --nodes; }
    void OnComponentEnabled(Component&) override { ++enabled; }
    void OnComponentDisabled(Component&) override { --enabled; }
  };
  struct Spawner : Behaviour {
    // Adds a node and a component below a node already being torn down. Both must be reported and
    // destroyed too, or the counts below would not return to zero.
    void OnDestroy() override { Node::Create("late", node())->AddComponent<UpdateOnly>(); }
    void OnDisable() override { SetEnabled(true); }  // cannot come back while being destroyed
  };
  // The engine owns the system, so this pointer is good only inside the block.
  Counter* counter = nullptr;
  {
    Engine engine;
    counter = &engine.AddSystem<Counter>();
    Node* root = Node::Create("root");
    Node::Create("child", root)->AddComponent<Spawner>();
    root->AddComponent<UpdateOnly>();
    // Nodes root and child; components Spawner and UpdateOnly.
    EXPECT_EQ(counter->nodes, 2);
    EXPECT_EQ(counter->enabled, 2);
    DestroyImmediate(root);
    EXPECT_EQ(counter->nodes, 0);
    EXPECT_EQ(counter->enabled, 0);
    EXPECT_TRUE(engine.roots().empty());
  }
}
}  // namespace
