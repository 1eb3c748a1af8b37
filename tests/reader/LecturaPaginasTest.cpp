// The page loop over the page images and the reading-error dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "UiTestSupport.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "reader/LecturaPaginas.h"
#include "reader/TFormErrorScanner.h"
#include "ui/MessageBox.h"

using namespace tav::reader;

namespace {

// A run of the companion as the page loop sees it: the pages read are known by their width
// (page n is 10·n pixels wide), and the page reader can be given what to do on each page.
class Ejecucion : public EstadoLectura {
 public:
  explicit Ejecucion(const QString& raiz) : raiz_(raiz) {}
  const tav::core::InstallRoot& raiz() const override { return raiz_; }
  QString directorioDatos() const override { return datos; }
  QString evaluacion() const override { return eval; }
  // Stands in for the evaluation dialog: an empty evaluacionElegida acts as a cancel and leaves
  // eval as it was. The call is counted before that choice, so a cancelled dialog still shows in
  // dialogosEvaluacion.
  bool elegirEvaluacion() override {
    ++dialogosEvaluacion;
    if (evaluacionElegida.isEmpty()) return false;
    eval = evaluacionElegida;
    return true;
  }
  // Only records the value; eval stays as it was, so a test can tell what was saved from what was
  // chosen.
  void guardarEval(const QString& e) override { evalGuardada << e; }
  void mostrarPagina(const QImage& p, ClaseLectura) override { mostradas << p.width() / 10; }
  // The page number comes back from the width (70 pixels is page 7). It is noted before alLeer
  // runs, so a page whose hook reports an error still counts among leidas.
  void leerPagina(const QImage& p, ClaseLectura) override {
    const int n = p.width() / 10;
    leidas << n;
    if (alLeer) alLeer(n);
  }
  QWidget* ventana() const override { return nullptr; }

  // Must name the folder that SetUp creates, where c/TAV/C2026 under the temporary root plays
  // C:\TAV\C2026.
  QString datos = QStringLiteral("C:\\TAV\\C2026");
  QString eval = QStringLiteral("2");
  QString evaluacionElegida;
  int dialogosEvaluacion = 0;
  QStringList evalGuardada;
  QList<int> mostradas, leidas;
  std::function<void(int)> alLeer;

 private:
  tav::core::InstallRoot raiz_;
};

// Gives each test its own temporary root, whose folder c plays drive C:, with an empty TTEMP for
// the page images and a data folder holding ALUMNOS.DBF. While sink_ lives, message boxes are
// recorded in it and answered from its list instead of opening.
class LecturaPaginas : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("c/TTEMP"));
    QDir(dir_.path()).mkpath(QStringLiteral("c/TAV/C2026"));
    QFile alumnos(dir_.filePath(QStringLiteral("c/TAV/C2026/ALUMNOS.DBF")));
    ASSERT_TRUE(alumnos.open(QIODevice::WriteOnly));
    // One byte makes no valid table, so these tests lean on the file being there and not on its
    // contents.
    alumnos.write("x");
    sink_ = new tav::ui::MessageSink();
  }
  void TearDown() override { delete sink_; }

  // Writes hojaN.bmp with a width of 10·N, the number that Ejecucion reads back. A failed save
  // leaves this helper only; the calling test carries on, marked as failed.
  void paginas(std::initializer_list<int> numeros) {
    for (int n : numeros) {
      QImage img(10 * n, 20, QImage::Format_Mono);
      img.fill(1);
      ASSERT_TRUE(img.save(dir_.filePath(QStringLiteral("c/TTEMP/hoja%1.bmp").arg(n)), "BMP"));
    }
  }

  QTemporaryDir dir_;
  tav::ui::MessageSink* sink_ = nullptr;
};

// Presses `boton` of the reading-error dialog once it is shown; what its labels said is kept.
struct RespuestaError {
  // Two entries for each dialog answered: the error line, then the last good sheet.
  QStringList textos;
  // Call it before the dialog opens: the modal loop blocks the caller, and the timer fires from
  // inside that loop. The timer keeps this object's address, so the object must outlive the
  // answer.
  void responder(const char* boton) {
    QTimer::singleShot(0, [this, boton] { intentar(boton); });
  }
  void cerrar() {
    QTimer::singleShot(0, [this] { intentar(nullptr); });
  }

 private:
  // Tries again every 10 ms until the active modal window is the error dialog; no window and a
  // window of another class both give a null cast. A null boton closes the dialog without pressing
  // a button.
  void intentar(const char* boton) {
    auto* form = qobject_cast<TFormErrorScanner*>(QApplication::activeModalWidget());
    if (!form) {
      QTimer::singleShot(10, [this, boton] { intentar(boton); });
      return;
    }
    // Copied before the click, while the dialog is certain to be open.
    textos << form->LabelLineaError->text() << form->LabelUltimaHojaCorrecta->text();
    if (boton)
      form->findChild<QPushButton*>(QLatin1String(boton))->click();
    else
      form->reject();
  }
};

}  // namespace

TEST_F(LecturaPaginas, LeeLasPaginasPresentesEnOrden) {
  struct Caso {
    std::vector<int> presentes;
    QList<int> leidas;
  };
  // In the last case page 100 is written first and its name also sorts before hoja7, so reading 7
  // and then 100 shows that the order is by number.
  const Caso casos[] = {{{1, 2, 5}, {1, 2, 5}}, {{}, {}}, {{100, 7}, {7, 100}}};
  for (const Caso& c : casos) {
    // The cases share one folder, so the pages of the case before must go.
    QDir(dir_.filePath(QStringLiteral("c/TTEMP"))).removeRecursively();
    QDir(dir_.path()).mkpath(QStringLiteral("c/TTEMP"));
    // A page 101 lies past the last number read. Being a copy of page 1, it would show up as a
    // second 1 in leidas. Where page 1 is absent the copy simply fails.
    for (int n : c.presentes) paginas({n});
    QFile::copy(dir_.filePath(QStringLiteral("c/TTEMP/hoja1.bmp")),
                dir_.filePath(QStringLiteral("c/TTEMP/hoja101.bmp")));
    Ejecucion e(dir_.path());
    ScanPageFiles(e, ClaseLectura::Notas);
    EXPECT_EQ(e.leidas, c.leidas);
    EXPECT_EQ(e.mostradas, c.leidas);
    EXPECT_TRUE(sink_->messages.isEmpty());
  }
}

TEST_F(LecturaPaginas, DirectorioDeDatosErroneoNoLeeNada) {
  paginas({1});
  // A folder that does not exist and an empty name; each must give its own message, hence the two
  // counted below.
  for (const QString& datos : {QStringLiteral("C:\\OTRO"), QString()}) {
    Ejecucion e(dir_.path());
    e.datos = datos;
    ScanPageFiles(e, ClaseLectura::Faltas);
    EXPECT_TRUE(e.leidas.isEmpty());
  }
  ASSERT_EQ(sink_->messages.size(), 2);
  EXPECT_EQ(sink_->messages[0].text,
            QStringLiteral("Directorio de datos TAV32 erróneo.\nModifíquelo en "
                           "Configurar-Directorio de datos."));
  EXPECT_EQ(sink_->messages[0].caption, QStringLiteral("Atención"));
}

TEST_F(LecturaPaginas, ConfirmaCuandoTav32PideElegir) {
  paginas({1});
  struct Caso {
    ClaseLectura clase;
    tav::ui::Button respuesta;
    QString elegida;  // empty: the evaluation dialog cancelled
    QStringList guardada;
    int leidas;
    const char* aviso;
  };
  // With "#" as the evaluation the folder is confirmed first. Absences and photos then save "1"
  // and read; marks save what the dialog gave, and a cancelled dialog saves "#" back and reads
  // nothing. Refusing the folder saves nothing at all.
  const Caso casos[] = {
      {ClaseLectura::Faltas, tav::ui::Button::Ok, {}, {"1"}, 1, "Los datos"},
      {ClaseLectura::Fotos, tav::ui::Button::Ok, {}, {"1"}, 1, "Las fotos"},
      {ClaseLectura::Faltas, tav::ui::Button::Cancel, {}, {}, 0, "Los datos"},
      {ClaseLectura::Notas, tav::ui::Button::Ok, QStringLiteral("3"), {"3"}, 1, "Los datos"},
      {ClaseLectura::Notas, tav::ui::Button::Ok, {}, {"#"}, 0, "Los datos"},
  };
  for (const Caso& c : casos) {
    sink_->messages.clear();
    sink_->answers = {c.respuesta};
    Ejecucion e(dir_.path());
    e.eval = QStringLiteral("#");
    e.evaluacionElegida = c.elegida;
    ScanPageFiles(e, c.clase);
    EXPECT_EQ(e.evalGuardada, c.guardada);
    EXPECT_EQ(e.leidas.size(), c.leidas);
    ASSERT_EQ(sink_->messages.size(), 1);
    EXPECT_TRUE(sink_->messages[0].text.startsWith(QLatin1String(c.aviso)));
    EXPECT_TRUE(sink_->messages[0].text.contains(QStringLiteral("C:\\TAV\\C2026")));
  }
  // an evaluation already chosen is not asked again
  sink_->messages.clear();
  Ejecucion e(dir_.path());
  ScanPageFiles(e, ClaseLectura::Notas);
  EXPECT_EQ(e.dialogosEvaluacion, 0);
  EXPECT_TRUE(sink_->messages.isEmpty());
  EXPECT_EQ(e.leidas.size(), 1);
}

// However the data folder was written (its C:\ name, or in other letters and separators), the
// question before reading names it as the office knows it.
TEST_F(LecturaPaginas, LaPreguntaNombraLaCarpetaComoLaConoceLaOficina) {
  paginas({1});
  for (const QString& datos : {QStringLiteral("C:\\TAV\\C2026"), QStringLiteral("c:/tav/c2026/")}) {
    SCOPED_TRACE(datos.toStdString());
    sink_->messages.clear();
    // Cancel ends the run at the question, whose text is all that matters here.
    sink_->answers = {tav::ui::Button::Cancel};
    Ejecucion e(dir_.path());
    e.datos = datos;
    e.eval = QStringLiteral("#");
    ScanPageFiles(e, ClaseLectura::Faltas);
    ASSERT_EQ(sink_->messages.size(), 1);
    // The line breaks on both sides pin the whole line, so c:/tav/c2026/ must appear in capitals,
    // with backslashes and no trailing separator.
    EXPECT_TRUE(sink_->messages[0].text.contains(QStringLiteral("directorio:\nC:\\TAV\\C2026\n")))
        << sink_->messages[0].text.toStdString();
    // The real path of the temporary root must not reach the user.
    EXPECT_FALSE(sink_->messages[0].text.contains(dir_.path()));
  }
}

TEST_F(LecturaPaginas, UnErrorDetieneOContinuaLaLectura) {
  paginas({1, 2, 3, 4, 5});
  struct Caso {
    const char* boton;  // null: the window closed
    QList<int> leidas;
    int stop;
  };
  // Page 3 is in every list because it was noted before its error; only BotonContinuar goes on to
  // 4 and 5. Closing the window counts as stopping.
  const Caso casos[] = {{"BotonDetener", {1, 2, 3}, 1},
                        {"BotonContinuar", {1, 2, 3, 4, 5}, 0},
                        {nullptr, {1, 2, 3}, 1}};
  for (const Caso& c : casos) {
    Ejecucion e(dir_.path());
    e.LastGoodSheet = QStringLiteral("Turno D, Nivel ESO, Curso 1º, Grupo A, Hoja 1 de 2");
    RespuestaError r;
    e.alLeer = [&](int n) {
      if (n != 3) return;
      // The answer is armed first, since ShowReadError returns only once the dialog has closed.
      c.boton ? r.responder(c.boton) : r.cerrar();
      ShowReadError(e, -2);
    };
    ScanPageFiles(e, ClaseLectura::Notas);
    EXPECT_EQ(e.leidas, c.leidas);
    EXPECT_EQ(e.StopReading, c.stop);
    ASSERT_EQ(r.textos.size(), 2);
    EXPECT_EQ(r.textos[0], QStringLiteral("Error leyendo línea 2 de cabecera.\n"));
    EXPECT_EQ(r.textos[1],
              QStringLiteral("Ultima hoja leida con éxito:\nTurno D, Nivel ESO, Curso 1º, Grupo A, "
                             "Hoja 1 de 2"));
  }
  // a pupil line
  Ejecucion e(dir_.path());
  RespuestaError r;
  r.responder("BotonContinuar");
  ShowReadError(e, 7);
  EXPECT_EQ(r.textos.value(0), QStringLiteral("Error leyendo línea 7.\n"));
  // No sheet has been read in this run, so the dash that LastGoodSheet starts with is shown.
  EXPECT_EQ(r.textos.value(1), QStringLiteral("Ultima hoja leida con éxito:\n-"));
}

TEST_F(LecturaPaginas, UnaPaginaQueNoEsImagenTerminaLaLectura) {
  paginas({1, 3});
  // The name in capitals must still be found as page 2, also where the file system tells case
  // apart.
  QFile roto(dir_.filePath(QStringLiteral("c/TTEMP/HOJA2.BMP")));
  ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
  roto.write("no es un mapa de bits");
  roto.close();
  Ejecucion e(dir_.path());
  try {
    ScanPageFiles(e, ClaseLectura::Faltas);
    ADD_FAILURE() << "sin error";
  } catch (const tav::core::UserError& err) {
    EXPECT_TRUE(err.message().startsWith(QStringLiteral("No se puede leer la imagen de la página 2")));
  }
  // Page 1 was handed over before the failure, and page 3 is never reached.
  EXPECT_EQ(e.leidas, QList<int>{1});
}
