#include <gtest/gtest.h>

#include "core/Text.h"

namespace tav::core {
namespace {

TEST(TextTest, TrimRightDropsOnlyTheFieldPadding) {
  struct Case {
    QString in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"ESO  ", "ESO"},
      {"  ESO  ", "  ESO"},                        // leading blanks are part of the value
      {"A B ", "A B"},                             // inner blanks too
      {QString::fromLatin1("ESO\0\0", 5), "ESO"},  // some writers pad with NULs
      {QString::fromLatin1("ESO \0 ", 6), "ESO"},
      {"ESO\t", "ESO\t"},  // a tab or a line end is text, not padding
      {"LINEA\n", "LINEA\n"},
      {"ÑANDÚ ", "ÑANDÚ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(trimRight(c.in), c.out);
  }
}

}  // namespace
}  // namespace tav::core
