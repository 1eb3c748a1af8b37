// The scanner window: pages acquired on SANE's test backend into the page images, in flatbed
// batches and feeder stacks, Lumio32p started beside the program with the reading verb and its
// pass, the wait that keeps the window alive and can stop it, and what its exit code says.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "../platform/scan/SanePrueba.h"
#include "BuildFolders.h"
#include "Instalacion.h"
#include "common/TestigoLumio.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "evaluation/TTwainMCM.h"
#include "scan/Pages.h"

using namespace tav::evaluation;
using sanetest::SaneDePrueba;
using tav::ui::Button;

namespace {

// A stand-in for Lumio32p: notes each run (its arguments and the page images it finds) and ends
// with the code of the file "codigo" beside it; with a file "espera" it hangs for that many
// seconds instead.
class LumioFalso {
 public:
  LumioFalso(const QString& paginas, const QString& terminal) {
    const QString guion = QStringLiteral(
                              "#!/bin/sh\n"
                              "d=\"$(dirname \"$0\")\"\n"
                              "paginas=$(cd '%1' 2>/dev/null && ls hoja[0-9]*.bmp 2>/dev/null | "
                              "sort -V | tr '\\n' ' ')\n"
                              "echo \"$1|$2|$3|$4|$paginas\" >> \"$d/llamadas\"\n"
                              "if [ \"$1\" = ConfigurarScanner ]; then\n"
                              "  printf '[Lumio]\\r\\nResolucionScanner=300\\r\\nEval=2\\r\\n' > "
                              "'%2/LUMIO.INI'\n"
                              "fi\n"
                              // exec: stopping the companion stops the wait itself
                              "[ -f \"$d/espera\" ] && exec sleep \"$(cat \"$d/espera\")\"\n"
                              "exit \"$(cat \"$d/codigo\" 2>/dev/null || echo 0)\"\n")
                              .arg(paginas, terminal);
    QFile f(programa());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guion.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString programa() const { return dir_.filePath(QStringLiteral("Lumio32p")); }
  void codigo(int c) const { escribir(QStringLiteral("codigo"), QByteArray::number(c)); }
  void espera(int segundos) const {
    escribir(QStringLiteral("espera"), QByteArray::number(segundos));
  }
  // One line per run: verb|pass|--root|root|page images.
  QStringList llamadas() const {
    QFile f(dir_.filePath(QStringLiteral("llamadas")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  void escribir(const QString& nombre, const QByteArray& texto) const {
    QFile f(dir_.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }
  QTemporaryDir dir_;
};

class TTwainMCMTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    paginas =
        p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\"), tav::core::InstallRoot::Parents::Create);
    lumio = std::make_unique<LumioFalso>(paginas, p.PathTerminal);
  }
  std::unique_ptr<TTwainMCM> abrir(int tag, int tipoScanner = 2, int resolucion = 50) {
    tav::core::IniFile ini(QDir(p.PathTerminal).filePath(QStringLiteral("LUMIO.INI")));
    ini.writeInteger(QStringLiteral("Lumio"), QStringLiteral("TipoScanner"), tipoScanner);
    ini.writeInteger(QStringLiteral("Lumio"), QStringLiteral("ResolucionScanner"), resolucion);
    auto f = std::make_unique<TTwainMCM>(p);
    f->setProperty("Tag", tag);
    f->ProgramaLumio = lumio->programa();
    f->show();
    return f;
  }
  QString eval() const {
    return tav::core::IniFile(QDir(p.PathTerminal).filePath(QStringLiteral("LUMIO.INI")))
        .readString(QStringLiteral("Lumio"), QStringLiteral("Eval"), QStringLiteral("<falta>"));
  }
  static QString paginasDe(const QString& llamada) {
    return llamada.section(QLatin1Char('|'), 4).trimmed();
  }
  static QString lista(int desde, int hasta) {
    QStringList l;
    for (int i = desde; i <= hasta; ++i) l << QStringLiteral("hoja%1.bmp").arg(i);
    return l.join(QLatin1Char(' '));
  }
  bool saltarSinSane() {
    motivo = SaneDePrueba::motivoParaSaltar();
    return !motivo.isEmpty();
  }

  QString paginas;
  QString motivo;
  std::unique_ptr<LumioFalso> lumio;
};

}  // namespace

TEST(AjusteImagen, StretchesRightOfTheButtonsKeepingTheProportions) {
  struct Caso {
    QSize cliente, imagen;
    QRect esperado;
  };
  const Caso casos[] = {
      {{1000, 400}, {100, 200}, {280, 0, 200, 400}},  // narrow page: full height, centred across
      {{740, 400}, {100, 200}, {240, 0, 200, 400}},   // ... but never left of the buttons
      {{440, 400}, {400, 100}, {240, 0, 200, 50}},    // wide page: full width from the margin
      {{300, 400}, {100, 200}, {240, 0, 60, 120}},    // little room: width decides
      {{740, 400}, {}, {}},                           // nothing acquired yet
  };
  for (const Caso& c : casos)
    EXPECT_EQ(AjusteImagen(c.cliente, c.imagen), c.esperado) << c.imagen.width();
}

TEST(TextoFinLumio, OnlyACleanEndWithZeroIsSuccess) {
  const QString v = QStringLiteral("NotasLeer");
  EXPECT_TRUE(TextoFinLumio(v, QProcess::NormalExit, 0, false).isEmpty());
  struct Caso {
    QProcess::ExitStatus estado;
    int codigo;
    bool detenido;
    const char* dice;
  };
  for (const Caso& c : {Caso{QProcess::NormalExit, 1, false, "ha terminado con un error"},
                        Caso{QProcess::NormalExit, 2, false, "permiso válido"},
                        Caso{QProcess::NormalExit, 3, false, "código 3"},
                        Caso{QProcess::NormalExit, 7, false, "código 7"},
                        Caso{QProcess::CrashExit, 0, false, "de forma anormal"},
                        Caso{QProcess::CrashExit, 9, true, "Se ha detenido"},
                        Caso{QProcess::NormalExit, 0, true, "Se ha detenido"}}) {
    const QString t = TextoFinLumio(v, c.estado, c.codigo, c.detenido);
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.dice))) << c.codigo << " " << t.toStdString();
    EXPECT_TRUE(t.contains(v)) << t.toStdString();
  }
}

TEST_F(TTwainMCMTest, EachModeShowsItsButtonsAndCaptions) {
  struct Caso {
    int tag;
    const char* titulo;
    const char* imprimir;
    const char* leer;
    bool quincenales, confNotas;
  };
  for (const Caso& c : {Caso{1, "Lectura de notas mediante scanner", "&Imprimir plantilla notas",
                             "&Leer notas", false, true},
                        Caso{2, "Lectura de faltas mediante scanner",
                             "Imprimir plantillas &mensuales", "&Leer cualquier tipo", true, false},
                        Caso{3, "Lectura de fotos mediante scanner", "&Imprimir Plantilla fotos",
                             "&Leer fotos", false, false}}) {
    auto f = abrir(c.tag);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(f->BImprimir->text(), QString::fromUtf8(c.imprimir));
    EXPECT_EQ(f->BLeer->text(), QString::fromUtf8(c.leer));
    EXPECT_EQ(f->BImprimir2->isVisible(), c.quincenales);
    EXPECT_EQ(f->BImprimir3->isVisible(), c.quincenales);
    EXPECT_EQ(f->BConfNotas->isVisible(), c.confNotas);
    // No two visible buttons on one row.
    QList<int> filas;
    for (QPushButton* b : f->findChildren<QPushButton*>())
      if (b->isVisible()) {
        EXPECT_FALSE(filas.contains(b->y())) << b->objectName().toStdString();
        filas << b->y();
      }
  }
}

TEST_F(TTwainMCMTest, SettingsAreReadAndTheEvaluationIsAskedAgainAfterConfiguring) {
  auto f = abrir(1, 3, 240);
  EXPECT_EQ(f->TipoScanner, 3);
  EXPECT_EQ(f->ResolucionScanner, 240);
  EXPECT_EQ(f->ColorFotosScanner, QStringLiteral("color"));
  EXPECT_EQ(eval(), QStringLiteral("#"));
  f->BConfScanner->click();  // Lumio32p writes its settings and an evaluation
  ASSERT_EQ(lumio->llamadas().size(), 1);
  EXPECT_TRUE(lumio->llamadas()[0].startsWith(QStringLiteral("ConfigurarScanner|--root|")));
  EXPECT_EQ(f->ResolucionScanner, 300);
  EXPECT_EQ(eval(), QStringLiteral("#"));
}

TEST_F(TTwainMCMTest, VerbButtonsStartLumioBesideTheProgramWithAPassOnlyToWrite) {
  EXPECT_EQ(
      TTwainMCM(p).ProgramaLumio,
      QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Lumio32p")));
  auto f = abrir(2);
  f->BImprimir3->click();
  f->BDirDat->click();
  auto g = abrir(1);
  g->BConfNotas->click();
  const QStringList l = lumio->llamadas();
  ASSERT_EQ(l.size(), 3);
  // Verb, then the root: no pass where nothing is written.
  EXPECT_EQ(l[0].section(QLatin1Char('|'), 0, 2),
            QStringLiteral("Faltas3Imprimir|--root|") + p.Raiz.root());
  EXPECT_TRUE(l[1].startsWith(QStringLiteral("Directorio|--root|")));
  // The grade keys decide how sheets are read: that verb writes, so it carries a pass.
  const QString pase = l[2].section(QLatin1Char('|'), 1, 1);
  ASSERT_FALSE(pase.isEmpty()) << l[2].toStdString();
  const auto t =
      tav::common::ConsumirTestigoLumio(p.PathTerminal, pase, QStringLiteral("NotasConfigurar"));
  EXPECT_TRUE(t.Valido) << t.Motivo.toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TTwainMCMTest, ACompanionThatCannotBeFoundIsNeverLookedUpInThePath) {
  // A program of that name on the search path is not the one beside Tav32.
  const QByteArray antes = qgetenv("PATH");
  qputenv("PATH", QFileInfo(lumio->programa()).path().toLocal8Bit() + ':' + antes);
  auto f = abrir(1);
  f->ProgramaLumio = QDir(raiz.path()).filePath(QStringLiteral("falta/Lumio32p"));
  EXPECT_FALSE(f->Ejecutar(QStringLiteral("NotasImprimir")));
  qputenv("PATH", antes);
  EXPECT_TRUE(lumio->llamadas().isEmpty());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("No se puede iniciar la aplicación")));
}

TEST_F(TTwainMCMTest, FailedRunsAreToldAndNeverTakenForSuccess) {
  struct Caso {
    int codigo;
    const char* dice;
  };
  for (const Caso& c : {Caso{1, "ha terminado con un error"}, Caso{2, "permiso válido"},
                        Caso{3, "con el código 3"}, Caso{0, nullptr}}) {
    sink->messages.clear();
    lumio->codigo(c.codigo);
    auto f = abrir(1);
    EXPECT_EQ(f->Ejecutar(QStringLiteral("NotasImprimir")), c.codigo == 0);
    if (!c.dice) {
      EXPECT_TRUE(messages().isEmpty());
      continue;
    }
    ASSERT_EQ(messages().size(), 1) << c.codigo;
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.dice))) << messages()[0].toStdString();
    EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Error);
  }
}

TEST_F(TTwainMCMTest, TheWaitKeepsTheWindowAliveAndCanStopAHungCompanion) {
  // Hung for five minutes: stopped, it ends in about the half second before the click; waited
  // for, in the five minutes. The bound between them is a minute, so that a busy machine never
  // reaches it.
  lumio->espera(300);
  auto f = abrir(1);
  int vueltas = 0;  // the event loop runs while Lumio32p does
  QTimer latido;
  QObject::connect(&latido, &QTimer::timeout, [&] { ++vueltas; });
  latido.start(20);
  QTimer::singleShot(500, [&] {
    auto* espera = f->findChild<QDialog*>(QStringLiteral("EsperaLumio"));
    ASSERT_NE(espera, nullptr);
    EXPECT_TRUE(espera->isVisible());
    espera->findChild<QPushButton*>(QStringLiteral("BDetener"))->click();
  });
  sink->answers = {Button::Yes};  // "¿ Detener Lumio32p ?"
  QElapsedTimer reloj;
  reloj.start();
  EXPECT_FALSE(f->Ejecutar(QStringLiteral("NotasImprimir")));
  EXPECT_LT(reloj.elapsed(), 60000);
  EXPECT_GT(vueltas, 5);
  ASSERT_EQ(messages().size(), 2);
  EXPECT_EQ(sink->messages[0].defaultButton, Button::No);  // Enter lets the reading go on
  EXPECT_TRUE(messages()[1].startsWith(QStringLiteral("Se ha detenido Lumio32p")))
      << messages()[1].toStdString();
}

TEST_F(TTwainMCMTest, FlatbedSevenPagesAreTwoBatchesOfOneRunEach) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane("Color pattern");
  auto f = abrir(1, 2);
  // Four more pages after the first, then a new batch: one more and no more.
  sink->answers = {Button::Yes, Button::Yes, Button::Yes, Button::Yes,
                   Button::Yes, Button::Yes, Button::No};
  f->BLeer->click();
  const QStringList l = lumio->llamadas();
  ASSERT_EQ(l.size(), 2) << messages().join('\n').toStdString();
  EXPECT_EQ(paginasDe(l[0]), lista(1, 5));
  EXPECT_EQ(paginasDe(l[1]), lista(1, 2));  // the sixth and seventh, numbered anew
  for (const QString& llamada : l) {
    EXPECT_TRUE(llamada.startsWith(QStringLiteral("NotasLeer|"))) << llamada.toStdString();
    const auto t = tav::common::ConsumirTestigoLumio(p.PathTerminal, llamada.section('|', 1, 1),
                                                     QStringLiteral("NotasLeer"));
    EXPECT_TRUE(t.Valido) << t.Motivo.toStdString();
  }
  EXPECT_EQ(sink->messages.size(), 7);
  for (const auto& m : sink->messages) EXPECT_EQ(m.text, QStringLiteral("¿ Otra hoja ?"));
  // Grades are read from two-coloured pages.
  const QImage hoja(tav::scan::PageFolder(paginas).pagePath(2));
  ASSERT_FALSE(hoja.isNull());
  EXPECT_EQ(hoja.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_RGB32),
            hoja.convertToFormat(QImage::Format_RGB32));
  int negros = 0, blancos = 0;
  const QImage rgb = hoja.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) ++((rgb.pixel(x, y) & 0xFFFFFF) ? blancos : negros);
  EXPECT_GT(negros, 0);
  EXPECT_GT(blancos, 0);
  uitest::saveScreenshot(f.get(), QStringLiteral("TTwainMCM"));
}

TEST_F(TTwainMCMTest, FeederStackIsOneRunAndPhotographsKeepColourAt100Dpi) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane("Color pattern");
  auto f = abrir(3, 3, 300);
  f->BLeer->click();
  const QStringList l = lumio->llamadas();
  ASSERT_EQ(l.size(), 1) << messages().join('\n').toStdString();
  EXPECT_TRUE(l[0].startsWith(QStringLiteral("FotosLeer|")));
  EXPECT_EQ(paginasDe(l[0]), lista(1, 10));  // the test device's stack
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  const QImage hoja(tav::scan::PageFolder(paginas).pagePath(10));
  EXPECT_EQ(hoja.width(), 787);  // 200 mm at 100 dpi, not at 300
  EXPECT_TRUE(hoja.allGray() == false);
}

TEST_F(TTwainMCMTest, NoPageCapturedStartsNoCompanionAndSaysSo) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane("Solid black", "read-status-code \"SANE_STATUS_JAMMED\"");
  QDir().mkpath(paginas);
  QFile vieja(tav::scan::PageFolder(paginas).pagePath(1));
  ASSERT_TRUE(vieja.open(QIODevice::WriteOnly));  // a page of an earlier reading
  vieja.close();
  auto f = abrir(2, 2);
  f->BLeer->click();
  EXPECT_TRUE(lumio->llamadas().isEmpty());
  EXPECT_FALSE(vieja.exists());
  ASSERT_EQ(messages().size(), 2) << messages().join('\n').toStdString();
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("El scanner no ha podido leer la hoja")));
  EXPECT_EQ(messages()[1],
            QStringLiteral("No se ha capturado ninguna hoja: no se inicia Lumio32p."));
}

TEST_F(TTwainMCMTest, AFailedReadingRunEndsTheReading) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane;
  lumio->codigo(1);
  auto f = abrir(1, 2);
  sink->answers = {Button::Yes, Button::Yes, Button::Yes, Button::Yes, Button::Yes};
  f->BLeer->click();
  EXPECT_EQ(lumio->llamadas().size(), 1);  // no second batch after the failure
  EXPECT_TRUE(messages().last().contains(QStringLiteral("ha terminado con un error")));
}

TEST_F(TTwainMCMTest, TestScanWritesTheFirstPageOnlyAndStartsNothing) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane;
  auto f = abrir(1, 2);
  f->BProbarScanner->click();
  EXPECT_TRUE(lumio->llamadas().isEmpty());
  EXPECT_EQ(tav::scan::PageFolder(paginas).count(), 1);
  EXPECT_TRUE(f->Image1->isVisible());
  EXPECT_GE(f->Image1->x(), 240);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The real companion takes the pass and starts reading the absence page scanned: the test
// device's picture is no sheet, so it stops there with its reading-error dialog, and is stopped
// from the waiting window once it has begun.
TEST_F(TTwainMCMTest, TheRealCompanionTakesThePassAndReadsTheAbsencePage) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  const QString real = tavtest::binaryDir() + "/apps/tav32/Lumio32p";
  if (!QFileInfo(real).isExecutable()) GTEST_SKIP() << "Lumio32p is not built";
  SaneDePrueba sane;
  // A school year with its pupils and absence tables, for Lumio32p to find its data.
  registrarCurso(2025, QStringLiteral("A"), kRutaDatos, true);
  for (const char* t : {"ALUMNOS", "NIVELES", "NOTAS", "NOLECT", "FALTASA"})
    create(QString::fromLatin1(t));
  qputenv("TAV_LUMIO_DESATENDIDO", "1");
  auto f = abrir(2, 2);
  f->ProgramaLumio = real;
  // Lumio32p has begun the reading once the pass is gone and it has confirmed the data folder
  // (the evaluation key then says "1").
  const auto leyendo = [&] {
    const QString ini =
        tav::core::findFileNoCase(QDir(p.PathTerminal).filePath(QStringLiteral("LUMIO.INI")));
    return QDir(p.PathTerminal).entryList({QStringLiteral("LUMIO-*.TST")}).isEmpty() &&
           !ini.isEmpty() &&
           tav::core::IniFile(ini).readString(QStringLiteral("Lumio"), QStringLiteral("Eval"),
                                              {}) == QStringLiteral("1");
  };
  bool visto = false;
  QTimer sondeo;
  QObject::connect(&sondeo, &QTimer::timeout, [&] {
    auto* espera = f->findChild<QDialog*>(QStringLiteral("EsperaLumio"));
    if (!espera || !espera->isVisible() || !leyendo()) return;
    sondeo.stop();
    visto = true;
    espera->findChild<QPushButton*>(QStringLiteral("BDetener"))->click();
  });
  sondeo.start(100);
  sink->answers = {Button::No, Button::Yes};  // "¿ Otra hoja ?", "¿ Detener Lumio32p ?"
  f->BLeer->click();
  qunsetenv("TAV_LUMIO_DESATENDIDO");
  EXPECT_TRUE(visto);
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Se ha detenido Lumio32p")))
      << messages().join('\n').toStdString();
  EXPECT_TRUE(rows(QStringLiteral("FALTASA")).isEmpty());
}

namespace {

// With no scanner to open, the pages already in the page folder (those the demonstration leaves,
// or an earlier scan) are offered for reading; they are read only when the user says so, kept
// as they are, and with none there the scanner's own error is told.
TEST_F(TTwainMCMTest, WithoutAScannerThePagesAlreadyScannedCanBeRead) {
  if (saltarSinSane()) GTEST_SKIP() << motivo.toStdString();
  SaneDePrueba sane;
  auto f = abrir(1, 2);
  f->Fuente = QStringLiteral("test:no-existe");
  f->BLeer->click();  // no pages: the error alone
  EXPECT_TRUE(lumio->llamadas().isEmpty());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("No se puede abrir el scanner")));

  QDir().mkpath(paginas);
  for (int n = 1; n <= 3; ++n) {
    QImage hoja(20, 20, QImage::Format_Mono);
    hoja.fill(1);
    ASSERT_TRUE(hoja.save(tav::scan::PageFolder(paginas).pagePath(n), "BMP"));
  }
  for (Button respuesta : {Button::No, Button::Yes}) {
    sink->messages.clear();
    sink->answers = {respuesta};
    f->BLeer->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("¿ Leer las 3 hojas escaneadas")))
        << messages()[0].toStdString();
    // the folder as the office knows it, never its place on this machine
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("que ya hay en C:\\TTEMP ?")))
        << messages()[0].toStdString();
    EXPECT_FALSE(messages()[0].contains(QDir::toNativeSeparators(paginas)));
  }
  const QStringList l = lumio->llamadas();
  ASSERT_EQ(l.size(), 1);
  EXPECT_TRUE(l[0].startsWith(QStringLiteral("NotasLeer|")));
  EXPECT_EQ(paginasDe(l[0]), lista(1, 3));
  EXPECT_EQ(tav::scan::PageFolder(paginas).count(), 3);
}

}  // namespace
