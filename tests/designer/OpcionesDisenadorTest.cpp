/*
 * Tests the designer's options dialog from the menu action to the settings file. A fixture builds
 * a temporary root with a program folder and a workstation folder, and the tests open designer
 * windows on it. Each dialog run is driven by a callback queued before the menu action is
 * triggered, because the dialog is modal. One test follows options through Cancel, then OK, then a
 * second window that reads them back. The other blocks the workstation's file and expects the
 * options to apply with one message.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "core/IniFile.h"
#include "design/OptionsDialog.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "ui/MessageBox.h"

namespace tav::designer {
namespace {

using design::DesignerOptions;
using design::OptionsDialog;

// A provider with nothing to print: the selection is refused and the document, notices and fields
// are empty. The window needs one to be built, and these tests only work on options and design.
class SinDatos : public ProveedorInforme {
 public:
  bool PedirSeleccion(QWidget*) override { return false; }
  report::Document Preparar(const report::Report&) override { return {}; }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {}; }
};

class OpcionesDisenadorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    QDir(raiz.path()).mkpath(QStringLiteral("programa"));
    QDir(raiz.path()).mkpath(QStringLiteral("terminal"));
    principal = std::make_unique<common::ContextoPrincipal>(core::InstallRoot(raiz.path()));
    // PathPrograma ends in a slash because the test appends the file name to it directly.
    // PathTerminal has none, since ficheroTerminal() joins with QDir::filePath.
    principal->PathPrograma = raiz.filePath(QStringLiteral("programa")) + QLatin1Char('/');
    principal->PathTerminal = raiz.filePath(QStringLiteral("terminal"));
  }
  std::unique_ptr<TQRInform> ventana() {
    // Every call builds a new window over the same principal, so a second call shows what a
    // designer opened later would load.
    auto v = std::make_unique<TQRInform>(*principal, 3, proveedor);
    v->PropiedadesAlInsertar = false;
    return v;
  }
  // Opens "&Opciones" of "&Ver" and lets `rellenar` work the dialog before it closes, with OK
  // or Cancel.
  void opciones(TQRInform& v, const std::function<void(OptionsDialog&)>& rellenar, bool aceptar) {
    bool visto = false;
    // Must be queued before the trigger below, which does not return while the modal dialog is
    // open. The dialog's own event loop then runs this callback.
    QTimer::singleShot(0, &v, [&] {
      auto* d = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
      if (!d) {
        // Some other modal window came up: closing it lets the trigger return, and visto stays
        // false so the assertion below reports it.
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
        return;
      }
      visto = true;
      rellenar(*d);
      aceptar ? d->accept() : d->reject();
    });
    v.Accion(QStringLiteral("&Opciones"))->trigger();
    ASSERT_TRUE(visto) << "no options dialog";
  }
  QString ficheroTerminal() const {
    return QDir(principal->PathTerminal).filePath(QStringLiteral("QRDESIGN.INI"));
  }

  // Declared first so it is destroyed last: the folders outlive the principal that points into
  // them.
  QTemporaryDir raiz;
  std::unique_ptr<common::ContextoPrincipal> principal;
  SinDatos proveedor;
  ui::MessageSink sink;
};

template <typename W>
W* control(OptionsDialog& d, const char* nombre) {
  W* w = d.findChild<W*>(QString::fromLatin1(nombre));
  EXPECT_NE(w, nullptr) << nombre;
  return w;
}

// What the user sets in the dialog is what the designer shows at once, and what a designer
// opened later on this workstation starts with; the keys already in the settings file stay.
// Cancel changes nothing.
TEST_F(OpcionesDisenadorTest, LasOpcionesElegidasSeVenAlMomentoYQuedanParaLaProximaVez) {
  {
    // GridX=6 shows which file the first window reads, and Idioma is a key outside the dialog that
    // must survive saving. The block closes the file, so its text is on disk before the window
    // opens.
    QFile f(principal->PathPrograma + QStringLiteral("QRDESIGN.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nReportFileExtension=.QR2\r\nIdioma=SPA\r\n[Designer]\r\nGridX=6\r\n");
  }
  auto v = ventana();
  v->resize(1100, 760);
  v->show();
  auto* disenador = v->Disenador();
  EXPECT_EQ(disenador->options().gridX,
            6);  // the program folder's, until the workstation has its own
  const DesignerOptions inicio = disenador->options();

  opciones(
      *v, [](OptionsDialog& d) { control<QSpinBox>(d, "gridY")->setValue(30); }, false);
  EXPECT_EQ(disenador->options(), inicio);
  EXPECT_FALSE(QFile::exists(ficheroTerminal()));

  // Starts from the initial options, so the comparison also catches a change in any field the
  // dialog was not asked to touch.
  DesignerOptions esperadas = inicio;
  esperadas.showFrames = true;
  esperadas.frameStyle = Qt::DashLine;
  esperadas.frameColour = QColor(200, 0, 0);
  esperadas.bandNameFont = QFont(QStringLiteral("DejaVu Serif"), 12);
  esperadas.bandNameColour = QColor(0, 0, 160);
  esperadas.gridX = 10;
  esperadas.gridY = 25;
  esperadas.keyStepX = 2;
  esperadas.keyStepY = 3;
  esperadas.rulerUnit = design::RulerUnit::Inches;
  opciones(
      *v,
      [&](OptionsDialog& d) {
        control<QCheckBox>(d, "showFrames")->setChecked(true);
        control<QComboBox>(d, "frameStyle")->setCurrentText(QStringLiteral("Discontinuo"));
        // Answers in place of the colour picker. Both colour buttons use this one hook, so it is
        // replaced before each click: red for the frames, then blue for the band names.
        d.askColour = [](const QColor&, const QString&) { return QColor(200, 0, 0); };
        control<QPushButton>(d, "frameColour")->click();
        d.askColour = [](const QColor&, const QString&) { return QColor(0, 0, 160); };
        control<QPushButton>(d, "bandColour")->click();
        d.askFont = [&](const QFont&) { return esperadas.bandNameFont; };
        control<QPushButton>(d, "bandFont")->click();
        control<QSpinBox>(d, "gridX")->setValue(10);
        control<QSpinBox>(d, "gridY")->setValue(25);
        control<QSpinBox>(d, "keyStepX")->setValue(2);
        control<QSpinBox>(d, "keyStepY")->setValue(3);
        control<QComboBox>(d, "units")->setCurrentText(QStringLiteral("Pulgadas"));
        uitest::saveScreenshot(&d, QStringLiteral("disenador-opciones-dialogo"));
      },
      true);
  EXPECT_EQ(disenador->options(), esperadas);
  // Shown at once: the ruler counts inches.
  const auto marcas = disenador->rulerMarks(Qt::Horizontal);
  auto numerada =
      std::find_if(marcas.begin(), marcas.end(), [](const auto& m) { return !m.label.isEmpty(); });
  ASSERT_NE(numerada, marcas.end());
  EXPECT_EQ(numerada->label, QStringLiteral("1"));
  // One inch is 96 units at 96 to the inch; a ruler still in centimetres would put its 1 near
  // 37.8.
  EXPECT_NEAR(numerada->at, 96, 0.01);

  // Kept in this workstation's file, beside what was there.
  const core::IniFile ini(ficheroTerminal());
  // Idioma was written only to the program folder's file, so finding it here shows that saving
  // carried the existing keys over.
  EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("Idioma")),
            QStringLiteral("SPA"));
  EXPECT_EQ(ini.readString(QStringLiteral("Designer"), QStringLiteral("GridY")),
            QStringLiteral("25"));
  EXPECT_EQ(ventana()->Disenador()->options(), esperadas);
  EXPECT_TRUE(sink.messages.isEmpty());

  // A picture of the window with a text whose frame shows.
  v->BotonElemento(QStringLiteral("LabelSpeedButton"))->click();
  QTest::mouseClick(
      disenador->canvas(), Qt::LeftButton, {},
      disenador->canvasPoint(disenador->bandIndex(report::BandKind::Detail), {30, 10}));
  disenador->clearSelection();
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-opciones-pulgadas"));
}

// A settings file that cannot be written: the options still apply to the window, and the user
// is told they were not kept.
TEST_F(OpcionesDisenadorTest, SiNoSePuedenGuardarSeAplicanYSeAvisa) {
  // A folder with the file's own name makes opening it for writing fail, whatever permissions the
  // tests run with.
  QDir(principal->PathTerminal).mkdir(QStringLiteral("QRDESIGN.INI"));  // a folder in its way
  auto v = ventana();
  opciones(
      *v, [](OptionsDialog& d) { control<QSpinBox>(d, "gridX")->setValue(9); }, true);
  EXPECT_EQ(v->Disenador()->options().gridX, 9);
  // Fatal on purpose, since the next line reads the first message.
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_TRUE(sink.messages[0].text.contains(QStringLiteral("no se han podido guardar")))
      << sink.messages[0].text.toStdString();
}

}  // namespace
}  // namespace tav::designer
