// The JSON reader on a record shape that no current-weather record has: more members, several of
// them optional. The records of the weather answers are tested through their decoding.
#include "weather/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

constexpr RecordShape<6> SAMPLE{"struct Sample",
                                {{{"a"},
                                  {"b", Presence::optional},
                                  {"c"},
                                  {"d"},
                                  {"e", Presence::optional},
                                  {"f"}}}};

struct MembersCase {
  const char* name;
  std::string_view body;
  std::string_view present;  // the members found, by their names' letters; "" with a failure
  std::string_view failure{};
};

TEST(JsonRecords, MembersOfAShapeWithSeveralOptionalOnes) {
  const MembersCase cases[] = {
      {"all_given", R"({"f":6,"e":5,"d":4,"c":3,"b":2,"a":1,"z":[0]})", "abcdef"},
      {"optional_missing", R"({"a":1,"c":3,"d":4,"f":6})", "acdf"},
      {"optional_null", R"({"a":1,"b":null,"c":3,"d":4,"e":5,"f":6})", "acdef"},
      // A required member given null is there; what reads it decides.
      {"required_null", R"({"a":null,"c":3,"d":4,"f":6})", "acdf"},
      {"array", "[1, null, 3, 4, 5, 6]", "acdef"},
      {"required_missing", R"({"a":1,"b":2,"c":3,"d":4,"e":5})", "",
       "champ `f` manquant dans struct Sample à la racine du document"},
      {"optional_twice", R"({"a":1,"c":3,"d":4,"e":null,"e":5,"f":6})", "",
       "champ `e` en double dans struct Sample à la racine du document"},
      {"array_short", "[1, 2, 3, 4, 5]", "",
       "longueur invalide à la racine du document : tableau de 5 éléments, attendu struct Sample avec 6 éléments"},
      {"not_a_record", "true", "", "type invalide à la racine du document : booléen true, attendu struct Sample"},
  };
  for (const MembersCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = read_json_document(c.body);
    ASSERT_TRUE(document) << document.error();
    const auto members = record_members(*document, JsonPath{}, SAMPLE);
    if (!c.failure.empty()) {
      ASSERT_FALSE(members);
      EXPECT_EQ(members.error(), c.failure);
      continue;
    }
    ASSERT_TRUE(members) << members.error();
    std::string present;
    for (std::size_t i = 0; i < SAMPLE.members.size(); ++i)
      if ((*members)[i] != nullptr) present += SAMPLE.members[i].name;
    EXPECT_EQ(present, c.present);
  }
}

}  // namespace
}  // namespace orvane
