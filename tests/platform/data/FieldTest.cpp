#include "DatasetFixture.h"

namespace tav::data::test {
namespace {

// The checks a form hangs on a field as it is written: a chain of validators, and the mask
// applied at once instead of only when the row is posted.
class FieldTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    ds_ = open("PAISES", "CODIGO");
    add(*ds_, {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}});
    ds_->edit();
  }
  std::unique_ptr<TableDataset> ds_;
};

TEST_F(FieldTest, ValidatorsRunInTheOrderAddedAfterOnValidate) {
  Field* pais = ds_->field("PAIS");
  QStringList ran;
  pais->onValidate = [&](Field&) { ran << "onValidate"; };
  pais->addValidator([&](Field&) { ran << "first"; });
  pais->addValidator([&](Field& f) {
    ran << "second";
    if (f.asString() == "X") throw ValidationError("NO");
  });
  pais->addValidator([&](Field&) { ran << "third"; });
  pais->setValue("FRANCIA");
  EXPECT_EQ(ran, (QStringList{"onValidate", "first", "second", "third"}));

  // A refusal stops the chain and the old value comes back.
  ran.clear();
  EXPECT_THROW(pais->setValue("X"), ValidationError);
  EXPECT_EQ(ran, (QStringList{"onValidate", "first", "second"}));
  EXPECT_EQ(pais->asString(), "FRANCIA");

  // Assigning onValidate replaces the whole chain.
  ran.clear();
  pais->onValidate = nullptr;
  pais->addValidator([&](Field&) { ran << "alone"; });
  pais->setValue("X");
  EXPECT_EQ(ran, (QStringList{"alone"}));
}

TEST_F(FieldTest, MaskCheckedAsTheValueIsWritten) {
  Field* pais = ds_->field("PAIS");
  pais->setDisplayLabel("País");
  pais->addValidator(&Field::checkMask);
  struct Case {
    const char* mask;
    const char* typed;
    const char* refusal;     // null: taken
    const char* normalised;  // what a look-up searches for
  } cases[] = {
      {"", "libre 1 ", nullptr, "libre 1"},
      {"&[!][!][!]", "ab1", nullptr, "AB1"},
      {"&[!][!][!]", "ab1  ", nullptr, "AB1"},  // trailing blanks are no part of the value
      {"&[!][!][!]", "1ab", "'1ab' no es un valor válido para el campo 'País'", nullptr},
      {"&[!][!][!]", "abcde", "'abcde' no es un valor válido para el campo 'País'", nullptr},
      {"&[!][!][!]", "   ", nullptr, ""},  // blank is left to the required flag
      {"###", "72", "'72' no es un valor válido para el campo 'País'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
    pais->setEditMask("");
    pais->setValue("AB");
    pais->setEditMask(c.mask);
    try {
      pais->setValue(c.typed);
      EXPECT_EQ(c.refusal, nullptr) << "taken";
      EXPECT_EQ(pais->normalisedText(), c.normalised);
    } catch (const ValidationError& e) {
      ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
      EXPECT_EQ(e.message(), c.refusal);
      EXPECT_EQ(pais->asString(), "AB");
    }
  }
  // A value that does not fit is searched as typed (the mask check refuses it anyway).
  pais->setEditMask("");
  pais->setValue("1ab");
  pais->setEditMask("&[!][!][!]");
  EXPECT_EQ(pais->normalisedText(), "1ab");
}

}  // namespace
}  // namespace tav::data::test
