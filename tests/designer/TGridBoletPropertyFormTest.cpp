// "Rejillas de notas": what the property dialog shows of a grid and what it writes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "FormTestSupport.h"
#include "UiTestSupport.h"
#include "designer/TGridBoletPropertyForm.h"
#include "designer/TQRDesignGridBolet.h"

using namespace tav::designer;
using tav::report::FontSpec;

namespace {

// Colour and font dialogs that answer at once; each call is counted.
class RejillasDeNotasAbiertas : public ::testing::Test {
 protected:
  // The choosers are static members of the form, so replacing them here covers the form that
  // ShowGridBoletProperties makes by itself. Both lambdas overwrite the value they were handed
  // before they return `confirmar`, so a refused choice has still altered its argument, and the
  // form must not keep it.
  void SetUp() override {
    TGridBoletPropertyForm::elegirColor = [this](QWidget*, QColor& c) {
      ++colores;
      c = colorElegido;
      return confirmar;
    };
    TGridBoletPropertyForm::elegirFuente = [this](QWidget*, FontSpec& f) {
      ++fuentes;
      f = fuenteElegida;
      return confirmar;
    };
  }
  // The lambdas hold `this`, and gtest destroys the fixture after each test; emptying the hooks
  // keeps a later form from calling into a dead object.
  void TearDown() override {
    TGridBoletPropertyForm::elegirColor = {};
    TGridBoletPropertyForm::elegirFuente = {};
  }

  // Shows the dialog for `g`, lets `mientras` work on it, then presses "Aceptar" or "Cancelar".
  bool abrir(TQRDesignGridBolet& g, bool aceptar,
             const std::function<void(TGridBoletPropertyForm&)>& mientras = {}) {
    bool visto = false;
    // The call that shows the dialog blocks until it closes, so this timer is queued first and
    // fires inside the dialog's own event loop. If the active modal widget is of another type the
    // lambda leaves early and `visto` stays false, which fails the check after the call.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TGridBoletPropertyForm*>(QApplication::activeModalWidget());
      if (!f) return;
      visto = true;
      if (mientras) mientras(*f);
      (aceptar ? f->OkButton : f->CancelButton)->click();
    });
    const bool r = ShowGridBoletProperties(nullptr, g);
    EXPECT_TRUE(visto);
    return r;
  }

  QColor colorElegido = Qt::red;
  FontSpec fuenteElegida{QStringLiteral("Courier New"), 14, true};
  bool confirmar = true;
  int colores = 0, fuentes = 0;
};

// The order is name, grades, abbreviations, remarks, line height; the literal lists in the tests
// below rely on it.
QList<int> tamanos(const TQRDesignGridBolet& g) {
  return {g.LongNombreAsig, g.LongTextoNotas, g.LongAbrevNotas, g.LongTextoObs, g.AltoLinea};
}

TEST_F(RejillasDeNotasAbiertas, UnaRejillaNuevaMuestraLosSustitutosYLosConservaAlCancelar) {
  TQRDesignGridBolet g;
  QList<int> mostrados;
  QString titulo;
  EXPECT_FALSE(abrir(g, false, [&](TGridBoletPropertyForm& f) {
    titulo = f.windowTitle();
    mostrados = {f.SELongNombreAsig->value(), f.SELongTextoNotas->value(),
                 f.SELongAbrevNotas->value(), f.SELongTextoObs->value(), f.SEAltoLinea->value()};
    uitest::saveScreenshot(&f, QStringLiteral("rejillas_de_notas"));
  }));
  EXPECT_EQ(titulo, "Rejillas de notas");
  // `mostrados` was filled in the order of tamanos(), so the same five numbers serve for what the
  // controls showed and for what the grid holds after "Cancelar".
  EXPECT_EQ(mostrados, QList<int>({150, 90, 30, 350, 10}));
  EXPECT_EQ(tamanos(g), QList<int>({150, 90, 30, 350, 10}));
}

TEST_F(RejillasDeNotasAbiertas, ColoresYFuentesSeEligenSobreCopiasHastaAceptar) {
  TQRDesignGridBolet g;
  const TQRDesignGridBolet antes = g;
  auto pulsarTodo = [](TGridBoletPropertyForm& f) {
    for (QPushButton* b : {f.BitBtn3, f.BitBtn4, f.FirstCellBitBtn, f.FirstRowBitBtn,
                           f.FirstColBitBtn, f.BFuenteTexto, f.BFuenteTitulos})
      b->click();
  };
  // Cancelled: nothing of what was chosen reaches the grid.
  EXPECT_FALSE(abrir(g, false, pulsarTodo));
  // Seven buttons, one chooser each: five colours and two fonts. The counters are not reset, so
  // these totals hold only for the first opening; each later one adds five and two more.
  EXPECT_EQ(colores, 5);
  EXPECT_EQ(fuentes, 2);
  EXPECT_EQ(g.BrushColor, antes.BrushColor);
  EXPECT_EQ(g.FuenteTexto, antes.FuenteTexto);

  // A colour or font dialog closed without confirming leaves its value, whatever it did to it.
  confirmar = false;
  EXPECT_TRUE(abrir(g, true, pulsarTodo));
  EXPECT_EQ(g.BrushColor, antes.BrushColor);
  EXPECT_EQ(g.PenColor, antes.PenColor);
  // A new grid has no valid colour for its first row. The refused chooser did put red in its
  // argument, so a valid colour here would mean that red had leaked through.
  EXPECT_FALSE(g.FirstRowColor.isValid());
  EXPECT_EQ(g.FuenteTitulos, antes.FuenteTitulos);

  confirmar = true;
  EXPECT_TRUE(abrir(g, true, pulsarTodo));
  for (const QColor& c :
       {g.BrushColor, g.PenColor, g.FirstCellColor, g.FirstRowColor, g.FirstColumnColor})
    EXPECT_EQ(c, QColor(Qt::red));
  EXPECT_EQ(g.FuenteTexto, fuenteElegida);
  EXPECT_EQ(g.FuenteTitulos, fuenteElegida);
}

TEST_F(RejillasDeNotasAbiertas, AceptarEscribeCadaControlEnLaRejilla) {
  TQRDesignGridBolet g;
  g.resize(3, 2);
  // Accepting passes through the columns and rows boxes too, so this text tells whether setting
  // the same size again loses what the cells hold.
  g.cell(2, 1).text = QStringLiteral("se queda");
  EXPECT_TRUE(abrir(g, true, [](TGridBoletPropertyForm& f) {
    f.PenWidthSpinEdit->setText(QStringLiteral("4"));
    f.TransparentCheckBox->setChecked(true);
    f.FCJoinedCheckBox->setChecked(true);
    f.FRJoinedCheckBox->setChecked(true);
    f.DFRLCheckBox->setChecked(true);
    // Combo indexes are stored as they are: index 6 is expected back as BrushStyle 6, with no
    // translation table between them.
    f.BrushStyleComboBox->setCurrentIndex(6);
    f.PenModeComboBox->setCurrentIndex(10);
    f.PenStyleComboBox->setCurrentIndex(2);
    f.SELongNombreAsig->setValue(200);
    f.SELongTextoNotas->setValue(80);
    f.SELongAbrevNotas->setValue(3);  // no bounds: kept as typed
    f.SELongTextoObs->setValue(400);
    f.SEAltoLinea->setValue(22);
    // Texts and titles get different indexes in both directions, vertical 1 and 2, horizontal 3
    // and 2, so controls crossed between the two would show.
    f.CBAlignVertTextos->setCurrentIndex(1);
    f.CBAlignVertTitulos->setCurrentIndex(2);
    f.CBAlignHorizTextos->setCurrentIndex(3);
    f.CBAlignHorizTitulos->setCurrentIndex(2);
  }));
  EXPECT_EQ(g.PenWidth, 4);
  EXPECT_TRUE(g.Transparent && g.FirstColumnJoined && g.FirstRowJoined && g.DrawFirstRowLine);
  EXPECT_EQ(g.BrushStyle, 6);
  EXPECT_EQ(g.PenMode, 10);
  EXPECT_EQ(g.PenStyle, 2);
  EXPECT_EQ(tamanos(g), QList<int>({200, 80, 3, 400, 22}));
  EXPECT_EQ(
      QList<int>({g.AlignVertTextos, g.AlignVertTitulos, g.AlignHorizTextos, g.AlignHorizTitulos}),
      QList<int>({1, 2, 3, 2}));
  // Columns and rows went through unchanged, and so did the cells.
  EXPECT_EQ(g.Columns, 3);
  EXPECT_EQ(g.Rows, 2);
  EXPECT_EQ(g.cell(2, 1).text, "se queda");
}

TEST_F(RejillasDeNotasAbiertas, UnTextoQueNoEsNumeroDejaElValorAnterior) {
  struct Caso {
    const char *ancho, *columnas, *filas;
    int penWidth, columns, rows;
  };
  // A failed number of columns leaves the rows alone too; failed rows keep the columns set.
  const Caso casos[] = {
      {"", "", "7", 2, 3, 4},
      {"5", "6", "", 5, 6, 4},
      {"", "6", "7", 2, 6, 7},
  };
  // Each case starts from width 2, 3 columns and 4 rows. In the first, the empty columns box stops
  // the step before rows are read, so the typed 7 is ignored and 4 stays; in the second, columns
  // become 6 and the empty rows box leaves 4.
  for (const Caso& k : casos) {
    TQRDesignGridBolet g;
    g.PenWidth = 2;
    g.resize(3, 4);
    EXPECT_TRUE(abrir(g, true, [&](TGridBoletPropertyForm& f) {
      f.PenWidthSpinEdit->setText(QString::fromLatin1(k.ancho));
      f.ColumnsEdit->setText(QString::fromLatin1(k.columnas));
      f.RowsEdit->setText(QString::fromLatin1(k.filas));
    }));
    EXPECT_EQ(QList<int>({g.PenWidth, g.Columns, g.Rows}),
              QList<int>({k.penWidth, k.columns, k.rows}))
        << k.ancho << "|" << k.columnas << "|" << k.filas;
  }
}

TEST(RejillasDeNotas, LasCajasDeNumerosSoloAdmitenDigitos) {
  TGridBoletPropertyForm f;
  for (QLineEdit* caja : {f.PenWidthSpinEdit, f.ColumnsEdit, f.RowsEdit}) {
    caja->setText(QStringLiteral("1"));
    // Typing has to go on after the existing digit. Of "a2 -" only the 2 gets in, giving "12"; the
    // expected "123" means that Backspace is filtered like any other key that is no digit, so 3
    // lands after the 2.
    caja->setCursorPosition(1);
    formtest::typeText(caja, QStringLiteral("a2 -"));
    formtest::sendKey(caja, Qt::Key_Backspace);
    formtest::typeText(caja, QStringLiteral("3"));
    EXPECT_EQ(caja->text(), "123") << caja->objectName().toStdString();
  }
}

TEST(RejillasDeNotas, ElAnchoDeLaPlumaNoBajaDeUno) {
  TGridBoletPropertyForm f;
  f.PenWidthSpinEdit->setText(QStringLiteral("2"));
  // The first press takes 2 to 1 and the other two must leave it there. Upwards, 99 goes on to
  // 100, so two digits are no limit.
  for (int i = 0; i < 3; ++i) f.PenWidthDown->click();
  EXPECT_EQ(f.PenWidthSpinEdit->text(), "1");
  f.PenWidthSpinEdit->setText(QStringLiteral("99"));
  f.PenWidthUp->click();
  EXPECT_EQ(f.PenWidthSpinEdit->text(), "100");
}

}  // namespace
