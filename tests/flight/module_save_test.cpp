/*
 * Checks that module values survive being written as text and read back. SavingModule exposes its
 * fields through SaveVariables, and ModuleSave::Make puts one on a new part, so a test can save
 * one module and load the result into another that still holds its defaults. CommaLocale makes the
 * tests run under a locale that writes decimals with a comma, which must not show in the text.
 * Part and joint records are also taken through JSON and back, and numbers that cannot be read
 * must leave the defaults alone.
 */
#include <string>

#include "engine/json.hpp"
#include "engine/json_fields.hpp"
#include "engine/registry.hpp"
#include "flight/module.hpp"
#include "flight_fixture.hpp"
#include "support/comma_locale.hpp"

namespace apsis::test {
namespace {

// A module saving one float, a list of floats and a flag, in that order.
struct SavingModule : Module {
  // The defaults 7, 1, 2 and true all differ from what the tests store or can be told apart in the
  // tables, so a value that was not loaded shows up.
  FloatValueHolder amount{7};
  std::vector<FloatValueHolder> list{FloatValueHolder(1), FloatValueHolder(2)};
  BoolValueHolder on{true};
  // The order here is the save format, as entries carry no names: amount is entry 0, the two list
  // elements are 1 and 2, the flag is 3. Reordering would make older saves load into the wrong
  // fields.
  std::vector<SaveVariable> SaveVariables() override { return {&amount, &list, &on}; }
};

class ModuleSave : public FlightTest {
 protected:
  ModuleSave() { engine::Registry::Get().Register<SavingModule>("SavingModule"); }
  SavingModule* Make() {
    const PartData& d = data_;
    Part* p = MakePart(d, {0, 0});
    auto* m = p->node()->AddComponent<SavingModule>();
    p->Awake();  // collect the module added after the part
    return m;
  }
  PartData data_ = BoxPart("Box", 1, 1);
};

using apsis::testing::CommaLocale;

TEST_F(ModuleSave, RoundTripIsBitExactInAnyLocale) {
  CommaLocale locale;
  if (!locale.active) GTEST_SKIP() << "no de_DE locale on this machine";
  SavingModule* m = Make();
  m->amount.SetFloatValue(0.65f);
  m->list[0].SetFloatValue(-2.5e-05f);
  m->list[1].SetFloatValue(3.4028235e38f);
  m->on.boolValue = false;
  Module::Save save("SavingModule", m->SaveVariables());
  // Each float becomes the shortest text that reads back as the same float. The third value is the
  // largest finite float, so rounding it up would overflow.
  EXPECT_EQ(save.valuesList, (std::vector<std::string>{"0.65", "-2.5e-05", "3.4028235e+38", "False"}));

  SavingModule* back = Make();
  back->Load(save);
  // Compared for exact equality, as one lost bit would add up over repeated saves.
  EXPECT_EQ(back->amount.floatValue(), 0.65f);
  EXPECT_EQ(back->list[0].floatValue(), -2.5e-05f);
  EXPECT_EQ(back->list[1].floatValue(), 3.4028235e38f);
  EXPECT_FALSE(back->on.boolValue);

  // The part's record lists one save per module, in module order, under the registered name.
  Part::Save partSave(*m->part, {});
  ASSERT_EQ(partSave.moduleSaves.size(), 1u);
  EXPECT_EQ(partSave.moduleSaves[0].moduleName, "SavingModule");
  EXPECT_EQ(partSave.partName, "Box");
}

TEST_F(ModuleSave, PartAndJointRecordsWriteAndReadBackEqual) {
  CommaLocale locale;
  SavingModule* m = Make();
  m->amount.SetFloatValue(1.0f / 3);
  m->part->orientation = Orientation(-1, 1, -90);
  m->part->skinId = 2;
  m->part->interactionKeys = {"bottom", "game", "x"};
  const Part::Save save(*m->part, {});
  const std::string text = engine::DumpJson(engine::WriteJsonValue(save), false);
  // One third needs eight digits to come back exactly, while the untouched list values are written
  // as plain 1 and 2.
  EXPECT_NE(text.find(R"("valuesList":["0.33333334","1","2","True"])"), std::string::npos) << text;
  engine::JsonRead report;
  auto back = engine::ReadJsonRecord<Part::Save>(text, report);
  ASSERT_TRUE(back);
  // Writing the record again and comparing the text covers every written field without naming
  // them.
  EXPECT_EQ(engine::DumpJson(engine::WriteJsonValue(*back), false), text);
  EXPECT_EQ(back->orientation, save.orientation);
  ASSERT_EQ(back->moduleSaves.size(), 1u);
  SavingModule* restored = Make();
  restored->Load(back->moduleSaves[0]);
  EXPECT_EQ(restored->amount.floatValue(), 1.0f / 3);

  Part::Joint::Save joint;
  joint.fromPartId = 0;
  joint.toPartId = 3;
  joint.anchor = {0.5f, -2.25f};
  joint.fromSurfaceIndex = -1;  // saves may hold any index; the joint checks it when it is made
  joint.toSurfaceIndex = 2;
  joint.fuelFlow = true;
  const std::string jointText = engine::DumpJson(engine::WriteJsonValue(joint), false);
  EXPECT_EQ(jointText,
            R"({"fromPartId":0,"toPartId":3,"anchor":{"x":0.5,"y":-2.25},"fromSurfaceIndex":-1,"toSurfaceIndex":2,"fuelFlow":true})");
  auto jointBack = engine::ReadJsonRecord<Part::Joint::Save>(jointText, report);
  ASSERT_TRUE(jointBack);
  EXPECT_EQ(jointBack->fromSurfaceIndex, -1);
  EXPECT_EQ(jointBack->anchor, joint.anchor);
}

TEST_F(ModuleSave, BadEntriesKeepTheDefaults) {
  CommaLocale locale;  // "0,5" must not read as a half here either
  struct Case {
    std::vector<std::string> values;
    float amount, first, second;
    bool on;
  };
  // Rejected numbers keep the default: 1e39 is beyond the float range, and 0x10 is not taken as
  // 16. Outer spaces and a leading plus are accepted. The flag differs: any other text than True
  // makes it false and does not keep its default.
  const Case cases[] = {
      {{"abc", "nan", "inf", "True"}, 7, 1, 2, true},
      {{"-inf", "1e39", "0,5", "true"}, 7, 1, 2, false},  // only the exact text "True" is true
      {{" 2.5 ", "+3", "0x10", "False"}, 2.5f, 3, 2, false},
      {{"4"}, 4, 1, 2, true},  // a short save restores what it has
      {{}, 7, 1, 2, true},
  };
  for (const Case& c : cases) {
    SavingModule* m = Make();
    Module::Save save;
    save.moduleName = "SavingModule";
    save.valuesList = c.values;
    m->Load(save);
    EXPECT_EQ(m->amount.floatValue(), c.amount) << ::testing::PrintToString(c.values);
    EXPECT_EQ(m->list[0].floatValue(), c.first) << ::testing::PrintToString(c.values);
    EXPECT_EQ(m->list[1].floatValue(), c.second) << ::testing::PrintToString(c.values);
    EXPECT_EQ(m->on.boolValue, c.on) << ::testing::PrintToString(c.values);
  }
}

}  // namespace
}  // namespace apsis::test
