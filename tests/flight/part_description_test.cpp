/*
 * Checks that a part's build description includes the lines its scene template's modules supply,
 * with a test module registered for it.
 */
#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

struct DescribedModule : Module {
  float thrust = 0;
  std::vector<std::string> DescriptionVariables() const override {
    return {"推力: " + Module::EncodeFloat(thrust)};
  }
};

TEST_F(FlightTest, BuildDescriptionsAskTheTemplatesModules) {
  engine::Registry::Get().Register<DescribedModule>("DescribedModule").Field("thrust", &DescribedModule::thrust);
  const auto shipped = engine::files::DataDir();
  engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "tests/fixtures/flight");
  // Cleared on both changes of folder, so no template loaded from the other one is reused.
  engine::Assets().Clear();
  PartData d;
  d.name = "Described";
  d.sceneTemplate = "Described";
  d.description = "说明";
  // The mass shown is twice the stored one: 0.7 becomes 1.4.
  EXPECT_EQ(d.GetDescriptionRaw(), "质量: 1.4吨/推力: 9/说明");
  EXPECT_FLOAT_EQ(d.StoredMass(), 0.7f);
  engine::files::SetDataDir(shipped);
  engine::Assets().Clear();
}

}  // namespace
}  // namespace apsis::test
