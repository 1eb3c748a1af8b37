// The page a preview shows first: page 1, however the view is fitted before it has its size.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>

#include "report/PageView.h"
#include "report/PreviewWindow.h"

using namespace tav::report;

namespace {

Document paginas(int cuantas) {
  Document doc;
  doc.pages.resize(size_t(cuantas));
  return doc;
}

// A fit asked for before the window is shown works on a view still without its size: the pages
// are tiny then, and the page in the middle of that view is not the first. The view the reader
// gets opens on page 1 all the same, as the designer's preview is opened at page width.
TEST(PageView, AViewFittedBeforeItIsShownOpensOnTheFirstPage) {
  for (const bool ancho : {true, false}) {
    SCOPED_TRACE(ancho ? "page width" : "whole page");
    const Document doc = paginas(24);
    PreviewWindow vista(doc, QStringLiteral("Boletines"));
    // The one scroll area of the preview is its page view.
    auto* pagina = static_cast<PageView*>(vista.findChild<QAbstractScrollArea*>());
    ASSERT_NE(pagina, nullptr);
    vista.setGeometry(20, 40, 1200, 900);
    ancho ? pagina->fitToWidth() : pagina->fitInView();
    vista.show();
    QApplication::processEvents();
    EXPECT_EQ(vista.currentPage(), 1);
    QString rotulo;
    for (QLabel* l : vista.findChildren<QLabel*>())
      if (l->text().contains(QStringLiteral("Página"))) rotulo = l->text().trimmed();
    EXPECT_EQ(rotulo, QStringLiteral("Página 1 de 24"));
    // A page gone to stays through later fits and zooms.
    vista.goToPage(7);
    pagina->fitInView();
    pagina->fitToWidth();
    EXPECT_EQ(vista.currentPage(), 7);
  }
}

}  // namespace
