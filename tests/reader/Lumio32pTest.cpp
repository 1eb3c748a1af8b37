// The companion's run as Tav32 starts it: the verb, the settings file, the grade keys, the pass.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "BuildFolders.h"
#include "LectorTestSupport.h"
#include "common/TestigoLumio.h"
#include "core/FileLock.h"
#include "dbf/Table.h"
#include "reader/Arranque.h"
#include "reader/Reader.h"
#include "reader/TConfScanForm.h"
#include "reader/TDM.h"
#include "reader/TFormConfNotas.h"
#include "reader/TFormDirectorioDatos.h"
#include "reader/TFormHojasFalt.h"
#include "reader/TFormOpcionesImpr.h"
#include "reader/TMainForm.h"
#include "reader/VistaPagina.h"
#include "ui/DbGrid.h"

using namespace tav::reader;
using lectortest::alAbrirse;

namespace {

class Lumio32pTest : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  int ejecutar(const QStringList& palabras) { return EjecutarLumio32p(argumentos(palabras)); }
  bool hayNotScan(const QString& carpeta) const {
    return tav::dbf::Table::exists(QDir(carpeta).filePath(QStringLiteral("NotScan.dbf")));
  }
  QString testigo(const QString& verbo) const {
    return tav::common::EmitirTestigoLumio(p.PathTerminal, verbo, QStringLiteral("SUPERVISOR"));
  }
  template <class Form>
  static Form* como(QWidget* w) {
    auto* f = qobject_cast<Form*>(w);
    EXPECT_NE(f, nullptr) << (w ? w->metaObject()->className() : "ninguna");
    return f;
  }
};

}  // namespace

TEST_F(Lumio32pTest, SinOrdenSeLeenYEscribenLosAjustesYSeCreaNotScan) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  EXPECT_EQ(ejecutar({}), kSalidaCorrecta);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  // The current year's folder wins and is written back, the reals with six decimals.
  EXPECT_EQ(ini(QStringLiteral("DirectorioDatos")), kRutaDatos);
  EXPECT_EQ(ini(QStringLiteral("AnchoMarco")), QStringLiteral("2.000000"));
  EXPECT_EQ(ini(QStringLiteral("ResolucionScanner")), QStringLiteral("200"));
  EXPECT_EQ(ini(QStringLiteral("Eval")), QStringLiteral("<falta>"));
  EXPECT_TRUE(hayNotScan(p.PathDatos));
  EXPECT_EQ(column(QStringLiteral("NotScan"), QStringLiteral("NIVEL")), QStringList{"ESO"});
}

TEST_F(Lumio32pTest, UnaOrdenDesconocidaTerminaConError) {
  EXPECT_EQ(ejecutar({QStringLiteral("Leer")}), kSalidaError);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(ejecutar({QStringLiteral("notasimprimirr"), QStringLiteral("x")}), kSalidaError);
}

// No year marked current and no folder in the file: nothing is made anywhere, the run fails.
TEST_F(Lumio32pTest, SinCarpetaDeDatosNoSeCreaNadaYSeAvisa) {
  QFile::remove(path(QStringLiteral("CONFIGUR"), FolderKind::Workstation));
  QFile::remove(
      tav::core::findFileNoCase(QDir(p.PathTerminal).filePath(QStringLiteral("CONFIGUR.MDX"))));
  registrarCurso(2025, QStringLiteral("A"), kRutaDatos, false);
  EXPECT_EQ(ejecutar({QStringLiteral("ConfigurarScanner")}), kSalidaError);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("No se encuentran los datos de TAV32")));
  EXPECT_FALSE(hayNotScan(p.PathDatos));
  EXPECT_FALSE(QFileInfo::exists(rutaIni()));
  EXPECT_FALSE(QFileInfo::exists(p.Raiz.hostPath(QStringLiteral("C:TAV32p\\NotScan.dbf"))));
}

TEST_F(Lumio32pTest, LasOrdenesQueGrabanExigenElTestigoDeTav32) {
  struct Caso {
    QString verbo;
    bool conTestigo;
    int salida;
  };
  const QList<Caso> casos{
      {QStringLiteral("NotasLeer"), false, kSalidaRechazada},
      {QStringLiteral("faltasleer"), false, kSalidaRechazada},
      {QStringLiteral("FotosLeer"), false, kSalidaRechazada},
      {QStringLiteral("NotasConfigurar"), false, kSalidaRechazada},
      // With the pass the check is passed: the data folder is confirmed, and no page waits.
      {QStringLiteral("FaltasLeer"), true, kSalidaCorrecta},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.verbo.toStdString());
    sink->messages.clear();
    QStringList palabras{c.verbo};
    if (c.conTestigo) palabras << testigo(c.verbo);
    EXPECT_EQ(ejecutar(palabras), c.salida);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(sink->messages[0].caption, QStringLiteral("Atención"));
    if (c.salida == kSalidaRechazada) {
      EXPECT_TRUE(messages()[0].contains(QStringLiteral("sólo graba datos cuando lo abre TAV32")));
    }
    // The pass is gone after the run, used or not.
    EXPECT_TRUE(QDir(p.PathTerminal).entryList({QStringLiteral("LUMIO-*")}).isEmpty());
  }
  // A pass of another verb, or one used already, is refused.
  const QString deImprimir = testigo(QStringLiteral("FaltasLeer"));
  EXPECT_EQ(ejecutar({QStringLiteral("NotasLeer"), deImprimir}), kSalidaRechazada);
  EXPECT_EQ(ejecutar({QStringLiteral("FaltasLeer"), deImprimir}), kSalidaRechazada);
}

// Each absence sheet verb opens its dialog alone, with the model it prints.
TEST_F(Lumio32pTest, LasHojasDeFaltasAbrenSuDialogo) {
  struct Caso {
    const char* verbo;
    const char* titulo;
    ModeloFaltas modelo;
  };
  for (const Caso& c : {Caso{"FaltasImprimir", "Imprimir hojas de faltas para scanner (mensual)",
                             ModeloFaltas::Mensual},
                        Caso{"Faltas2Imprimir", "Imprimir hojas de faltas para scanner (quincenal)",
                             ModeloFaltas::Letras},
                        Caso{"Faltas3Imprimir", "Imprimir hojas de faltas para scanner (quincenal)",
                             ModeloFaltas::Numerico}}) {
    SCOPED_TRACE(c.verbo);
    bool visto = false;
    alAbrirse([&](QWidget* w) {
      auto* f = como<TFormHojasFalt>(w);
      if (!f) return;
      visto = true;
      EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
      EXPECT_EQ(f->modelo(), c.modelo);
      f->reject();
    });
    EXPECT_EQ(ejecutar({QString::fromLatin1(c.verbo)}), kSalidaCorrecta);
    EXPECT_TRUE(visto);
  }
}

TEST_F(Lumio32pTest, LasClavesDeNotasSeEditanConTestigoYAvisanDelCambio) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  bool visto = false;
  alAbrirse([&](QWidget* w) {
    auto* f = como<TFormConfNotas>(w);
    if (!f) return;
    visto = true;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuración de claves de notas"));
    auto& t = *f->Rejilla->dataset();
    ASSERT_TRUE(t.first());
    t.edit();
    t.field(QStringLiteral("NOTA1"))->setValue(QStringLiteral("ABC"));
    f->BotonOk->click();
  });
  EXPECT_EQ(
      ejecutar({QStringLiteral("NotasConfigurar"), testigo(QStringLiteral("NotasConfigurar"))}),
      kSalidaCorrecta);
  EXPECT_TRUE(visto);
  EXPECT_EQ(messages(), QStringList{TFormConfNotas::AvisoCambioClaves()});
  EXPECT_EQ(column(QStringLiteral("NotScan"), QStringLiteral("NOTA1")), QStringList{"ABC"});
}

TEST_F(Lumio32pTest, LaCarpetaDeDatosSoloAdmiteUnaConAlumnos) {
  cursoConAlumnos(2026, QStringLiteral("B"), {});
  alAbrirse([&](QWidget* w) {
    auto* f = como<TFormDirectorioDatos>(w);
    if (!f) return;
    EXPECT_EQ(f->EditDatos->text(), kRutaDatos);
    f->EditDatos->setText(QStringLiteral("C:\\NOEXISTE"));
    f->BotonAceptar->click();
    EXPECT_TRUE(f->isVisible());  // refused: the dialog stays
    f->EditDatos->setText(QStringLiteral(" C:\\TAV\\B2026 "));
    f->BotonAceptar->click();
  });
  EXPECT_EQ(ejecutar({QStringLiteral("directorio")}), kSalidaCorrecta);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("no hay alumnos")));
  EXPECT_EQ(ini(QStringLiteral("DirectorioDatos")), QStringLiteral("C:\\TAV\\B2026"));
}

// Without a usable year the one verb that can put it right still runs.
TEST_F(Lumio32pTest, ElDialogoDeCarpetaSeAbreAunqueLaCarpetaNoSirva) {
  QFile::remove(path(QStringLiteral("ALUMNOS")));
  cursoConAlumnos(2026, QStringLiteral("B"), {});
  bool visto = false;
  alAbrirse([&](QWidget* w) {
    auto* f = como<TFormDirectorioDatos>(w);
    if (!f) return;
    visto = true;
    f->EditDatos->setText(QStringLiteral("C:\\TAV\\B2026"));
    f->BotonAceptar->click();
  });
  EXPECT_EQ(ejecutar({QStringLiteral("Directorio")}), kSalidaCorrecta);
  EXPECT_TRUE(visto);
  ASSERT_EQ(messages().size(), 1);  // what is wrong with the folder in use
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("No se encuentran los datos de TAV32")));
  EXPECT_EQ(ini(QStringLiteral("DirectorioDatos")), QStringLiteral("C:\\TAV\\B2026"));
}

TEST_F(Lumio32pTest, ElScannerCanceladoReescribeLoMismoYAceptadoGuardaLoElegido) {
  {
    tav::core::IniFile f(rutaIni());
    f.writeString(QStringLiteral("Lumio"), QStringLiteral("ColorFotosScanner"),
                  QStringLiteral("Color"));
    f.writeString(QStringLiteral("Lumio"), QStringLiteral("BrilloScanner"), QStringLiteral("-20"));
  }
  alAbrirse([&](QWidget* w) {
    if (auto* f = como<TConfScanForm>(w)) {
      f->ResolucionEdit->setValue(300);
      f->BotonCancelar->click();
    }
  });
  EXPECT_EQ(ejecutar({QStringLiteral("ConfigurarScanner")}), kSalidaCorrecta);
  EXPECT_EQ(ini(QStringLiteral("ResolucionScanner")), QStringLiteral("200"));
  EXPECT_EQ(ini(QStringLiteral("ColorFotosScanner")), QStringLiteral("Color"));

  alAbrirse([&](QWidget* w) {
    auto* f = como<TConfScanForm>(w);
    if (!f) return;
    // Only "color" exactly is colour.
    EXPECT_EQ(f->ColorFotoRG->checkedId(), 1);
    EXPECT_EQ(f->BrilloSB->value(), -20);
    f->TipoScanRG->button(2)->setChecked(true);
    f->AutobrilloCB->setChecked(true);
    f->MargIzqEdit->setValue(15);
    f->BotonAceptar->click();
  });
  EXPECT_EQ(ejecutar({QStringLiteral("ConfigurarScanner")}), kSalidaCorrecta);
  EXPECT_EQ(ini(QStringLiteral("ColorFotosScanner")), QStringLiteral("gris"));
  EXPECT_EQ(ini(QStringLiteral("TipoScanner")), QStringLiteral("3"));
  EXPECT_EQ(ini(QStringLiteral("AutoBrilloScanner")), QStringLiteral("1"));
  EXPECT_EQ(ini(QStringLiteral("MargenIzquierdoScan")), QStringLiteral("15"));
  EXPECT_EQ(ini(QStringLiteral("BrilloScanner")), QStringLiteral("-20"));
}

// With a least fill of 0 every blank cell would count as marked: the dialog refuses it and stays
// open with what was typed.
TEST_F(Lumio32pTest, ElRellenoMinimoNoAdmiteCero) {
  alAbrirse([&](QWidget* w) {
    auto* f = como<TConfScanForm>(w);
    if (!f) return;
    f->PorcentEdit->setValue(0);
    f->BotonAceptar->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->PorcentEdit->value(), 0);
    f->PorcentEdit->setValue(1);
    f->BotonAceptar->click();
  });
  EXPECT_EQ(ejecutar({QStringLiteral("ConfigurarScanner")}), kSalidaCorrecta);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("relleno mínimo")))
      << messages()[0].toStdString();
  EXPECT_EQ(ini(QStringLiteral("RellenoMinimo")), QStringLiteral("1"));
}

TEST_F(Lumio32pTest, LasOpcionesDeImpresionNoAdmitenCeldasSinTamano) {
  alAbrirse([&](QWidget* w) {
    auto* f = como<TFormOpcionesImpr>(w);
    if (!f) return;
    EXPECT_EQ(f->EditAnchoMarco->text(), QStringLiteral("2.00"));
    f->EditMargSup->setText(QStringLiteral("12.5"));
    f->EditAnchoMarco->setText(QStringLiteral("0"));
    f->BotonAceptar->click();
    EXPECT_TRUE(f->isVisible());
    f->EditAnchoMarco->setText(QStringLiteral("3,25"));
    f->BotonAceptar->click();
  });
  EXPECT_EQ(ejecutar({QStringLiteral("OpcionesDeImpresion")}), kSalidaCorrecta);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("mayores que cero")));
  EXPECT_EQ(ini(QStringLiteral("MargenSuperior")), QStringLiteral("12.500000"));
  EXPECT_EQ(ini(QStringLiteral("AnchoMarco")), QStringLiteral("3.250000"));
}

#ifdef TAV_LUMIO32P
// The program itself, as Tav32 starts it: the exit code tells success from failure.
TEST_F(Lumio32pTest, ElProgramaDevuelveSuCodigoDeSalida) {
  for (const auto& [palabras, salida] : QList<std::pair<QStringList, int>>{
           {{}, kSalidaCorrecta}, {{QStringLiteral("Desconocida")}, kSalidaError}}) {
    QProcess lumio;
    lumio.start(tavtest::binaryDir() + "/" TAV_LUMIO32P,
                palabras + QStringList{QStringLiteral("--root"), raiz.path()});
    ASSERT_TRUE(lumio.waitForFinished(30000)) << palabras.join(' ').toStdString();
    EXPECT_EQ(lumio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lumio.exitCode(), salida) << palabras.join(' ').toStdString();
  }
  EXPECT_EQ(ini(QStringLiteral("DirectorioDatos")), kRutaDatos);
}
#endif

#ifdef TAV_LUMIO32P
// While the companion works on a year (here sitting in a settings dialog) it holds the year as
// Tav32 does: a restore cannot take it alone until the companion has ended.
TEST_F(Lumio32pTest, MientrasLumioTrabajaConElCursoNoSePuedeRecuperar) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  // Nobody holds the year to begin with: a restore could start. This test's own hold (taken back
  // when that one ends) is let go each time before looking.
  p.SostenerAno(nullptr);
  ASSERT_TRUE(p.TomarAnoEnExclusiva());
  p.SostenerAno(nullptr);
  QProcess lumio;
  lumio.start(tavtest::binaryDir() + "/" TAV_LUMIO32P,
              {QStringLiteral("ConfigurarScanner"), QStringLiteral("--root"), raiz.path()});
  ASSERT_TRUE(lumio.waitForStarted());
  const auto retenido = [&] {
    tav::core::FolderLock solo(p.PathDatos, tav::core::FolderLock::Mode::Exclusive);
    return solo.tryLock() == tav::core::FolderLock::Result::Busy;
  };
  bool visto = false;
  for (int i = 0; i < 1500 && !visto && lumio.state() == QProcess::Running; ++i)
    if (!(visto = retenido())) QThread::msleep(20);
  EXPECT_TRUE(visto) << "the companion never held the year";
  p.SostenerAno(nullptr);
  EXPECT_FALSE(p.TomarAnoEnExclusiva(300));
  lumio.kill();
  lumio.waitForFinished();
  p.SostenerAno(nullptr);
  EXPECT_TRUE(p.TomarAnoEnExclusiva());
}
#endif

// The dialogs of a verb open in the middle of the screen, whatever its size, and not about the
// corner where the hidden main window would stand. The tests' screen is as large as that window,
// so the test runs itself again on a larger one.
TEST_F(Lumio32pTest, LosDialogosSeAbrenEnMedioDeLaPantalla) {
  QByteArray salida;
  if (const auto paso = uitest::enPantallaGrande(
          "Lumio32pTest.LosDialogosSeAbrenEnMedioDeLaPantalla", &salida)) {
    EXPECT_TRUE(*paso) << salida.toStdString();
    return;
  }
  QRect pantalla, dialogo;
  alAbrirse([&](QWidget* w) {
    pantalla = w->screen()->availableGeometry();
    dialogo = w->frameGeometry();
    static_cast<QDialog*>(w)->reject();
  });
  ejecutar({QStringLiteral("ConfigurarScanner")});
  ASSERT_EQ(pantalla.width(), 1920);
  EXPECT_LE((dialogo.center() - pantalla.center()).manhattanLength(), 4)
      << dialogo.x() << "," << dialogo.y() << " " << dialogo.width() << "x" << dialogo.height();
}

// What stands behind each question of a reading: nothing of the companion's, or its window laid
// out around the page being read; never an empty window over the whole screen. Real boxes and
// dialogs (each answered as the user would: a box with its default button, a dialog cancelled),
// since what the screen shows behind them is the point.
TEST_F(Lumio32pTest, LasPreguntasDeUnaLecturaNoSalenSobreUnaVentanaVacia) {
  QImage blanca(600, 800, QImage::Format_RGB32);
  blanca.fill(Qt::white);
  ASSERT_TRUE(blanca.save(p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja1.bmp"),
                                          tav::core::InstallRoot::Parents::Create),
                          "BMP"));
  sink.reset();
  struct Pregunta {
    QString que;
    bool ventana = false;  // the companion's window on the screen behind it
    bool pagina = false;   // ... laid out, with the page shown
  };
  QList<Pregunta> preguntas;
  QTimer reloj;
  reloj.setInterval(10);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    TMainForm* principal = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<TMainForm*>(w)) principal = m;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      // A reading stopped at a page leaves its window: the user closes it.
      if (principal && principal->isVisible() && !preguntas.isEmpty()) principal->close();
      return;
    }
    Pregunta q;
    auto* caja = qobject_cast<QMessageBox*>(modal);
    q.que = caja ? caja->text() : QString::fromLatin1(modal->metaObject()->className());
    q.ventana = principal && principal->isVisible();
    q.pagina = q.ventana && principal->Image1->isVisible() &&
               !principal->Image1->Pagina().isNull() &&
               principal->ScrollBox1->viewport()->width() > 0 &&
               principal->ScrollBox1->viewport()->height() > 0;
    preguntas << q;
    if (caja && caja->defaultButton())
      caja->defaultButton()->click();
    else
      static_cast<QDialog*>(modal)->reject();
  });
  reloj.start();
  struct Caso {
    QStringList palabras;
    int primeras;  // questions asked before any page is read
  };
  const Caso casos[] = {
      {{QStringLiteral("NotasLeer")}, 1},                          // refused: no pass
      {{QStringLiteral("NotasLeer"), testigo("NotasLeer")}, 2},    // where, then which evaluation
      {{QStringLiteral("FaltasLeer"), testigo("FaltasLeer")}, 1},  // where; then the page
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.palabras.join(' ').toStdString());
    tav::core::IniFile(rutaIni()).writeString(QStringLiteral("Lumio"), QStringLiteral("Eval"), "#");
    preguntas.clear();
    ejecutar(c.palabras);
    ASSERT_GE(preguntas.size(), c.primeras);
    for (int i = 0; i < preguntas.size(); ++i) {
      SCOPED_TRACE(preguntas[i].que.toStdString());
      if (i < c.primeras) {
        EXPECT_FALSE(preguntas[i].ventana);
      } else {
        EXPECT_TRUE(preguntas[i].pagina);
      }
    }
  }
  // The page that could not be read was asked about over the window showing it.
  EXPECT_GT(preguntas.size(), 1);
}

// A window left open (a stopped reading) writes the settings when the user closes it; a run that
// ends by itself does not write them again.
TEST_F(Lumio32pTest, CerrarLaVentanaGuardaLosAjustes) {
  tav::data::Databases bases;
  TDM dm(&bases);
  TMainForm principal(p.Raiz, bases, dm, {});
  ASSERT_TRUE(principal.FormCreate());
  principal.show();
  principal.Ajustes.RellenoMinimo = 65;
  principal.StopReading = 1;
  principal.FormActivate();
  EXPECT_EQ(ini(QStringLiteral("RellenoMinimo")), QStringLiteral("50"));
  principal.close();
  EXPECT_EQ(ini(QStringLiteral("RellenoMinimo")), QStringLiteral("65"));
}

#if defined(TAV_LUMIO32P) && defined(TAV_TAV32)
// What Tav32 starts is the program beside it, and the companion reads back what Tav32 passed.
TEST_F(Lumio32pTest, Tav32EncuentraElProgramaASuLadoYLeHablaEnSuLinea) {
  const QString carpetaTav32 = QFileInfo(tavtest::binaryDir() + "/" TAV_TAV32).absolutePath();
  EXPECT_EQ(tav::common::ProgramaLumio32p(carpetaTav32),
            QFileInfo(tavtest::binaryDir() + "/" TAV_LUMIO32P).absoluteFilePath());
  const QString pase = testigo(QStringLiteral("FotosLeer"));
  const LineaOrdenes l = LeerLineaOrdenes(
      QStringList{QStringLiteral("Lumio32p")} +
      tav::common::ArgumentosLumio32p(QStringLiteral("FotosLeer"), pase, raiz.path()));
  EXPECT_EQ(l.Verbo, QStringLiteral("FotosLeer"));
  EXPECT_EQ(l.Testigo, pase);
  EXPECT_EQ(tav::core::InstallRoot::rootFromArguments(
                tav::common::ArgumentosLumio32p(QStringLiteral("Directorio"), {}, raiz.path())),
            QDir(raiz.path()).absolutePath());
}
#endif

TEST_F(Lumio32pTest, LaImpresoraSeConfiguraSinGuardarNada) {
  QString clase;
  alAbrirse([&](QWidget* w) {
    clase = QString::fromLatin1(w->metaObject()->className());
    static_cast<QDialog*>(w)->reject();
  });
  const QByteArray antes = [&] {
    EXPECT_EQ(ejecutar({}), kSalidaCorrecta);  // the file as every start leaves it
    QFile f(rutaIni());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_EQ(ejecutar({QStringLiteral("ConfigurarImpresora")}), kSalidaCorrecta);
  EXPECT_TRUE(clase.contains(QStringLiteral("PageSetupDialog"))) << clase.toStdString();
  QFile f(rutaIni());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), antes);
}
