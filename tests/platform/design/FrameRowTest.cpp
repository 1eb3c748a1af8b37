// The "Marco:" row of the property dialogs: the ordinary element's and the grid's show the sides
// of the frame and write back those ticked, and nothing else of the frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <array>

#include "UiTestSupport.h"
#include "design/ElementDialog.h"
#include "design/GridDialog.h"
#include "report/DesignGrid.h"

namespace tav::design {
namespace {

using report::Element;
using report::FrameLines;

// The row's boxes in the order of the sides below.
std::array<QCheckBox*, 4> frameBoxes(const QDialog& d) {
  std::array<QCheckBox*, 4> out{};
  const QStringList captions = {QStringLiteral("Arriba"), QStringLiteral("Abajo"),
                                QStringLiteral("Izquierda"), QStringLiteral("Derecha")};
  for (QCheckBox* c : d.findChildren<QCheckBox*>())
    if (const int i = int(captions.indexOf(c->text())); i >= 0) out[size_t(i)] = c;
  return out;
}

std::array<bool, 4> sides(const FrameLines& f) { return {f.top, f.bottom, f.left, f.right}; }

FrameLines onlySide(int side) {
  FrameLines f;
  f.width = 0.7;
  f.color = Qt::red;
  bool* s[] = {&f.top, &f.bottom, &f.left, &f.right};
  *s[side] = true;
  return f;
}

Element label(const FrameLines& f) {
  Element e = Element::label(QStringLiteral("Nombre"), {{0, 0}, QSizeF(40, 6)});
  e.frame = f;
  return e;
}

Element grid(const FrameLines& f) {
  auto g = std::make_shared<report::DesignGrid>();
  g->insertionValues();
  g->Frame = f;
  return Element::custom(g, {{0, 0}, QSizeF(60, 20)});
}

const FrameLines& gridFrame(const Element& e) {
  return dynamic_cast<const report::DesignGrid&>(*e.plugin).Frame;
}

// Each side alone, shown ticked and then moved to the next side: a side read or written as
// another would show. The frame's width and colour are not the row's to change.
TEST(FrameRowTest, BothDialogsShowTheSidesAndWriteBackThoseTicked) {
  uitest::ensureApplication();
  for (int side = 0; side < 4; ++side) {
    const int next = (side + 1) % 4;
    {
      const Element e = label(onlySide(side));
      ElementDialog d(e, {});
      const auto boxes = frameBoxes(d);
      for (int i = 0; i < 4; ++i) {
        ASSERT_NE(boxes[size_t(i)], nullptr) << i;
        EXPECT_EQ(boxes[size_t(i)]->isChecked(), i == side) << side << " " << i;
      }
      boxes[size_t(side)]->setChecked(false);
      boxes[size_t(next)]->setChecked(true);
      Element out = e;
      d.apply(out);
      EXPECT_EQ(sides(out.frame), sides(onlySide(next))) << side;
      EXPECT_EQ(out.frame.width, 0.7);
      EXPECT_EQ(out.frame.color, QColor(Qt::red));
    }
    {
      const Element e = grid(onlySide(side));
      GridDialog d(e);
      const auto boxes = frameBoxes(d);
      for (int i = 0; i < 4; ++i) {
        ASSERT_NE(boxes[size_t(i)], nullptr) << i;
        EXPECT_EQ(boxes[size_t(i)]->isChecked(), i == side) << side << " " << i;
      }
      boxes[size_t(side)]->setChecked(false);
      boxes[size_t(next)]->setChecked(true);
      Element out = e;
      d.apply(out);
      EXPECT_EQ(sides(gridFrame(out)), sides(onlySide(next))) << side;
      EXPECT_EQ(gridFrame(out).width, 0.7);
      EXPECT_FALSE(out.frame.any());  // the grid's frame is its own, not the element's
    }
  }
}

// Pictures of both dialogs, to look at the row beside the rest.
TEST(FrameRowTest, Screenshots) {
  uitest::ensureApplication();
  FrameLines f = FrameLines::all();
  f.right = false;
  ElementDialog element(label(f), {});
  element.adjustSize();
  EXPECT_FALSE(uitest::saveScreenshot(&element, QStringLiteral("dialogo-elemento")).isEmpty());
  GridDialog rejilla(grid(f));
  rejilla.adjustSize();
  EXPECT_FALSE(uitest::saveScreenshot(&rejilla, QStringLiteral("dialogo-rejilla")).isEmpty());
}

}  // namespace
}  // namespace tav::design
