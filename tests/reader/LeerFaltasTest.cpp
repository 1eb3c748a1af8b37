// Reading absence sheets end to end, as Tav32's scanner window leaves them: the sheets printed
// from the year's data, filled in, scanned askew and speckled to one bit per pixel into
// C:\TTEMP, then the verb FaltasLeer run with Tav32's pass, down to the rows of FALTASA.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <functional>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "LectorTestSupport.h"
#include "common/CalendarioLectivo.h"
#include "common/TestigoLumio.h"
#include "core/Paths.h"
#include "dbf/Table.h"
#include "reader/Arranque.h"
#include "reader/HojasFaltas.h"
#include "reader/LecturaFaltas.h"
#include "reader/LecturaPaginas.h"
#include "reader/MotorLectura.h"
#include "reader/Reader.h"
#include "reader/TDM.h"
#include "reader/TFormErrorScanner.h"
#include "reader/TMainForm.h"
#include "report/Renderer.h"
#include "scan/Pages.h"
#include "scan/Scanner.h"

using namespace tav::reader;

namespace {

constexpr int kDpi = 200;

// The school year 2025-26 (current, Saturdays and Sundays not taught, Christmas from 22 December
// to 7 January): ESO 1 A lists MAT, LEN and ING; pupils 11 and 12 take all three, 13 only MAT.
// Every sheet of the group prints the rows 11, 12, 13 in this order and the subject columns
// MAT (0), LEN (1), ING (2).
class LeerFaltas : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMASG", "ASIGCUR", "NIVCUR", "ALUMNOT", "NOLECT", "FALTASA"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    for (const char* a : {"MAT", "LEN", "ING"})
      row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", a}});
    alumno(11, {"MAT", "LEN", "ING"});
    alumno(12, {"MAT", "LEN", "ING"});
    alumno(13, {"MAT"});
    row(QStringLiteral("NOLECT"),
        {{"DESDENL", QDate(2025, 12, 22)}, {"HASTANL", QDate(2026, 1, 7)}, {"TEXTONL", "Navidad"}});
  }
  void alumno(int exped, const QStringList& asignaturas) {
    const QString tncg = QStringLiteral("DESO  1  A ");
    const QString ap = QStringLiteral("APELLIDO%1").arg(exped);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", QString::number(exped)},
                                    {"TURNO", "D"},
                                    {"NIVEL", "ESO"},
                                    {"CURSO", "1"},
                                    {"GRUPO", "A"},
                                    {"APELLIDO1", ap},
                                    {"NOMBRE", "ANA"},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + ap + "ANA"}});
    for (const QString& a : asignaturas)
      row(QStringLiteral("ALUMASG"), {{"EXPED", QString::number(exped)}, {"ASIG", a}});
  }

  // The sheets of group A as the printing dialog makes them, with 10 mm margins.
  std::shared_ptr<const DatosHojasFaltas> hojas(ModeloFaltas modelo, QuincenaHoja q) const {
    TDM dm(&p.Bases);
    dm.Seleccion = SheetSelection{"D", "ESO", "1", "A", "", ""};
    EXPECT_TRUE(dm.LoadCourseSubjects());
    EXPECT_TRUE(dm.LoadGroupPupils(true));
    tav::report::PageSetup pagina;
    pagina.margins = tav::report::Margins{10, 10, 10, 10};
    const auto d = PrepararHojasFaltas(dm, modelo, q, pagina, MedidasMarco::desde(2, 5)).Datos;
    EXPECT_TRUE(d);
    return d;
  }

  // The first page of `hoja` filled in as `r` says, touched up by `retoque` (a faint mark, a
  // part wiped out), turned by `giro` degrees, speckled and brought to one bit per pixel.
  using Retoque = std::function<void(QImage&, const tav::report::Document&, const MedidasMarco&)>;
  QImage imagen(const std::shared_ptr<const DatosHojasFaltas>& hoja,
                const hojaprueba::RellenoFaltas& r, double giro,
                const Retoque& retoque = {}) const {
    const tav::report::Document doc = PaginasHojasFaltas(hoja);
    QRandomGenerator azar(quint32(40 + r.mes));
    QImage img = hojaprueba::rellenarHoja(doc, 0, kDpi, hoja->Medidas,
                                          hojaprueba::celdasFaltas(r, hoja->Modelo), azar);
    if (retoque) retoque(img, doc, hoja->Medidas);
    hojaprueba::Distorsion dist;
    dist.giro = giro;
    dist.motas = 0.0005;
    return hojaprueba::escanearPagina(img, dist, azar);
  }
  // The same as page image n in C:\TTEMP, written as Tav32's scanner window writes what the
  // scanner gives in line-art mode: in two colours, through the scratch folder's page files.
  void escanear(int n, const std::shared_ptr<const DatosHojasFaltas>& hoja,
                const hojaprueba::RellenoFaltas& r, double giro,
                const Retoque& retoque = {}) const {
    ASSERT_TRUE(hoja);
    const QImage pagina = tav::scan::twoColour(imagen(hoja, r, giro, retoque));
    ASSERT_EQ(pagina.depth(), 1);
    tav::scan::PageFolder(
        p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\"), tav::core::InstallRoot::Parents::Create))
        .write(n, pagina);
    ASSERT_TRUE(QFile::exists(rutaPagina(n)));
  }
  QString rutaPagina(int n) const {
    return p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja%1.bmp").arg(n),
                           tav::core::InstallRoot::Parents::Create);
  }

  QString testigo(const QString& verbo = QStringLiteral("FaltasLeer")) const {
    return tav::common::EmitirTestigoLumio(p.PathTerminal, verbo, QStringLiteral("SUPERVISOR"));
  }
  int leer(const QStringList& palabras) { return EjecutarLumio32p(argumentos(palabras)); }

  // The rows of FALTASA, sorted, as "EXPEDDIA ASIG F<FALTA> <R><E><J><D>", a dash for each
  // false mark.
  QStringList faltas() const {
    QStringList out;
    for (const QVariantMap& f : rows(QStringLiteral("FALTASA"))) {
      const auto marca = [&](const char* campo, char letra) {
        return f.value(campo).toBool() ? QChar::fromLatin1(letra) : QLatin1Char('-');
      };
      out << QStringLiteral("%1 %2 F%3 %4%5%6%7")
                 .arg(f.value("EXPEDDIA").toString(), f.value("ASIG").toString(),
                      f.value("FALTA").toString())
                 .arg(marca("RETRASO", 'R'), marca("EXPULSION", 'E'), marca("JUSTIFICAD", 'J'),
                      marca("DOCUMENTO", 'D'));
    }
    out.sort();
    return out;
  }
};

// Marks at the positions given, one string per pupil row.
QString marcas(std::initializer_list<int> posiciones) {
  QString m(kMarcasFaltas, QLatin1Char(' '));
  for (int p : posiciones) m[p] = QLatin1Char('1');
  return m;
}

// The first page of the test: June, lateness ("R"), MAT. Pupil 11 late on Monday 1, 12 on the 2nd
// and 3rd, with a faint mark on the 5th; 13 on the 4th.
hojaprueba::RellenoFaltas junio() {
  hojaprueba::RellenoFaltas r;
  r.mes = 6;
  r.tipo = 1;
  r.asignatura = 0;
  r.marcas = {marcas({0}), marcas({1, 2}), marcas({3})};
  return r;
}

// A reading as the page reader sees it: the owner of its dialogs and the page shown.
class Lectura : public EstadoLectura {
 public:
  explicit Lectura(const tav::core::InstallRoot& raiz) : raiz_(raiz) {}
  const tav::core::InstallRoot& raiz() const override { return raiz_; }
  QString directorioDatos() const override { return {}; }
  QString evaluacion() const override { return QStringLiteral("1"); }
  bool elegirEvaluacion() override { return false; }
  void guardarEval(const QString&) override {}
  void mostrarPagina(const QImage&, ClaseLectura) override {}
  void leerPagina(const QImage&, ClaseLectura) override {}
  QWidget* ventana() const override { return nullptr; }

 private:
  const tav::core::InstallRoot& raiz_;
};

}  // namespace

// The page reader says on the status line what it is doing, row by row, names the sheet's first
// pupil for the error dialog of a later page, and tells a page on which not one pupil row is
// found instead of taking it for a page without absences.
TEST_F(LeerFaltas, LaLecturaDeUnaPaginaDiceLoQueHace) {
  const auto hoja = hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera);
  ASSERT_TRUE(hoja);
  Lectura estado(p.Raiz);
  TDM dm(&p.Bases);
  LecturaFaltasRun run;
  run.Curso = CursoFaltas{2025, tav::common::CalendarioLectivo(false, false, p.PathDatos)};
  QStringList textos;
  run.Estado = [&](const QString& t) { textos << t; };
  MotorLectura motor;
  AjustesMotor a;
  a.anchoCelda = hoja->Medidas.W;
  a.trazo = hoja->Medidas.p2;
  motor.setAjustes(a);
  motor.setPage(imagen(hoja, junio(), 0.3));
  ReadAbsencePage(estado, motor, dm, run);
  EXPECT_EQ(textos,
            (QStringList{"", "Traduciendo faltas; Alumno: 1 - Exped: 11 ",
                         "Traduciendo faltas; Alumno: 2 - Exped: 12 ",
                         "Traduciendo faltas; Alumno: 3 - Exped: 13 ", "Salvando faltas", ""}));
  EXPECT_EQ(estado.LastGoodSheet, QStringLiteral("Primer alumno; Nº de Expediente: 11"));
  EXPECT_EQ(faltas().size(), 4);
  EXPECT_TRUE(messages().isEmpty());

  // The pupil rows lost (wiped out below the header): the error dialog, nothing written.
  tav::dbf::Table::remove(path(QStringLiteral("FALTASA")));
  create(QStringLiteral("FALTASA"));
  motor.setPage(imagen(hoja, junio(), 0.3,
                       [](QImage& img, const tav::report::Document& doc, const MedidasMarco& m) {
                         QPainter p(&img);
                         p.scale(kDpi / 25.4, kDpi / 25.4);
                         const double y = doc.setup.margins.top + kFilasCabeceraFaltas * m.paso();
                         p.fillRect(QRectF(0, y, 300, 300), Qt::white);
                       }));
  estado.LastGoodSheet = QStringLiteral("-");
  QString linea;
  lectortest::alAbrirse([&](QWidget* w) {
    auto* f = qobject_cast<TFormErrorScanner*>(w);
    ASSERT_NE(f, nullptr);
    linea = f->LabelLineaError->text();
    f->reject();
  });
  ReadAbsencePage(estado, motor, dm, run);
  EXPECT_EQ(linea, QStringLiteral("Error leyendo línea 1.\n"));
  EXPECT_EQ(estado.StopReading, 1);
  EXPECT_EQ(estado.LastGoodSheet, QStringLiteral("-"));
  EXPECT_TRUE(faltas().isEmpty());
}

// One sheet of each kind read in one run: each marked day lands in its row of FALTASA, June in
// the second year of the school year and September in its first; the faint mark, the Christmas
// day and the pupil who does not take the subject are kept out and told page by page.
TEST_F(LeerFaltas, LasTresHojasSeLeenEnFaltasa) {
  escanear(1, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), junio(), 0.4,
           [](QImage& img, const tav::report::Document& doc, const MedidasMarco& m) {
             hojaprueba::marcaTenue(img, doc, kDpi, m,
                                    QPoint(ColumnaDiaMensual(5), kFilasCabeceraFaltas + 1), 0.22);
           });

  // September, first fortnight printed, LEN: 11 absent and late on Monday 15, 12 expelled on
  // the 16th, 13 absent on the 1st but does not take LEN.
  hojaprueba::RellenoFaltas septiembre;
  septiembre.mes = 9;
  septiembre.asignatura = 1;
  septiembre.marcas = {marcas({42, 43}), marcas({47}), marcas({0})};
  escanear(2, hojas(ModeloFaltas::Letras, QuincenaHoja::Primera), septiembre, -0.3);

  // December, second fortnight printed, ING, numbers: 11 has 1 + 4 on the 16th and 2 on the
  // 17th; 12 has 1 + 2 + 4 on Friday 19 and 1 on Monday 22, a holiday.
  hojaprueba::RellenoFaltas diciembre;
  diciembre.mes = 12;
  diciembre.asignatura = 2;
  diciembre.marcas = {marcas({0, 2, 4}), marcas({9, 10, 11, 18})};
  escanear(4, hojas(ModeloFaltas::Numerico, QuincenaHoja::Segunda), diciembre, 0.6);

  // The least fill just above the faint mark's, as the reading measures it in its run of days 1
  // to 10: neither a mark nor a blank.
  {
    MotorLectura motor;
    AjustesMotor a;
    a.anchoCelda = MedidasMarco::desde(2, 5).W;
    a.trazo = MedidasMarco::desde(2, 5).p2;
    motor.setAjustes(a);
    motor.setPage(QImage(rutaPagina(1)));
    ASSERT_TRUE(motor.LocateSheetFrame());
    for (int fila = 1; fila <= kFilasCabeceraFaltas + 1; ++fila)
      ASSERT_TRUE(motor.LockNextMarkRow());
    const int v = motor.MeasureCellFill(ColumnaDiaMensual(1), 10)[4];
    ASSERT_GT(v, 20);
    ASSERT_LT(v, 50);
    tav::core::IniFile(rutaIni()).writeString(QStringLiteral("Lumio"),
                                              QStringLiteral("RellenoMinimo"),
                                              QString::number(v + MotorLectura::kMargenDuda / 2));
  }
  ASSERT_EQ(ini(QStringLiteral("Eval")), QStringLiteral("<falta>"));  // "#": confirm the folder
  EXPECT_EQ(leer({QStringLiteral("FaltasLeer"), testigo()}), kSalidaCorrecta);
  EXPECT_EQ(faltas(), (QStringList{"11    20250915 LEN F1 R---", "11    20251216 ING F5 ----",
                                   "11    20251217 ING F2 ----", "11    20260601 MAT F0 R---",
                                   "12    20250916 LEN F0 -E--", "12    20251219 ING F7 ----",
                                   "12    20260602 MAT F0 R---", "12    20260603 MAT F0 R---",
                                   "13    20260604 MAT F0 R---"}));
  for (const QVariantMap& f : rows(QStringLiteral("FALTASA"))) {
    EXPECT_EQ(f.value("EXPED").toString(), f.value("EXPEDDIA").toString().left(6).trimmed());
    EXPECT_EQ(f.value("DIA").toDate().toString("yyyyMMdd"), f.value("EXPEDDIA").toString().mid(6));
  }
  EXPECT_EQ(ini(QStringLiteral("Eval")), QStringLiteral("1"));
  const QStringList m = messages();
  ASSERT_EQ(m.size(), 4) << m.join("\n--\n").toStdString();
  EXPECT_TRUE(m[0].startsWith(QStringLiteral("Los datos se grabarán en el directorio:")));
  const QStringList esperados[] = {
      {"Primer alumno; Nº de Expediente: 11\n", "Línea 2, expediente 12: día 5."},
      {"Primer alumno; Nº de Expediente: 11\n", "Línea 3, expediente 13: el alumno no cursa LEN."},
      {"Primer alumno; Nº de Expediente: 11\n",
       "No se han grabado las faltas marcadas en días no lectivos: 22."},
  };
  for (int i = 0; i < 3; ++i)
    for (const QString& trozo : esperados[i])
      EXPECT_TRUE(m[i + 1].contains(trozo)) << m[i + 1].toStdString();
  for (const auto& mensaje : sink->messages) EXPECT_EQ(mensaje.caption, QStringLiteral("Atención"));

  // Read again, the same rows: found and changed, not added twice.
  const QStringList primera = faltas();
  EXPECT_EQ(leer({QStringLiteral("FaltasLeer"), testigo()}), kSalidaCorrecta);
  EXPECT_EQ(faltas(), primera);
}

// A sheet names the month only; the year comes from the school year and never from the day the
// sheet is read. The same June and September pages, read on the same day in school years that
// began before, in and after the current year, land in each school year's June and September.
TEST_F(LeerFaltas, ElAnoDeLasFaltasEsElDelCursoYNoElDeHoy) {
  escanear(1, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), junio(), 0);
  hojaprueba::RellenoFaltas septiembre;
  septiembre.mes = 9;
  septiembre.tipo = 0;
  septiembre.marcas = {marcas({18})};  // the 19th
  escanear(2, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), septiembre, 0);
  const int hoy = QDate::currentDate().year();
  for (int ano : {hoy - 7, hoy - 1, hoy, hoy + 3}) {
    SCOPED_TRACE(ano);
    // The current school year becomes `ano`, over the same data folder.
    QFile::remove(path(QStringLiteral("CONFIGUR"), FolderKind::Workstation));
    QFile::remove(
        tav::core::findFileNoCase(QDir(p.PathTerminal).filePath(QStringLiteral("CONFIGUR.MDX"))));
    registrarCurso(ano, QStringLiteral("A"), kRutaDatos, true,
                   {{QStringLiteral("SABADOLECT"), true}, {QStringLiteral("DOMINGOLEC"), true}});
    tav::dbf::Table::remove(path(QStringLiteral("FALTASA")));
    create(QStringLiteral("FALTASA"));
    sink->messages.clear();
    ASSERT_EQ(leer({QStringLiteral("FaltasLeer"), testigo()}), kSalidaCorrecta);
    QStringList dias;
    for (const QVariantMap& f : rows(QStringLiteral("FALTASA")))
      dias << f.value("DIA").toDate().toString(Qt::ISODate);
    dias.sort();
    const QString junio = QString::number(ano + 1) + QStringLiteral("-06-0");
    const QString sept = QString::number(ano) + QStringLiteral("-09-19");
    EXPECT_EQ(dias, (QStringList{sept, junio + "1", junio + "2", junio + "3", junio + "4"}))
        << messages().join('\n').toStdString();
  }
}

// A writing verb without Tav32's pass, or with a pass for another verb, reads nothing and writes
// nothing: the pages stay as they are for a run Tav32 starts.
TEST_F(LeerFaltas, SinTestigoValidoNoSeGrabaNada) {
  escanear(1, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), junio(), 0.2);
  const QStringList sinPase{QStringLiteral("FaltasLeer")};
  const QStringList deOtroVerbo{QStringLiteral("FaltasLeer"), testigo(QStringLiteral("NotasLeer"))};
  const QStringList inventado{QStringLiteral("FaltasLeer"), QStringLiteral("LUMIO-inventado.TST")};
  for (const QStringList& palabras : {sinPase, deOtroVerbo, inventado}) {
    SCOPED_TRACE(palabras.join(' ').toStdString());
    sink->messages.clear();
    EXPECT_EQ(leer(palabras), kSalidaRechazada);
    EXPECT_TRUE(faltas().isEmpty());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("sólo graba datos cuando lo abre TAV32")));
    EXPECT_TRUE(QFile::exists(rutaPagina(1)));
  }
}

// Without a current school year there is no year to date the absences in: the reading stops
// with a message and writes nothing.
TEST_F(LeerFaltas, SinCursoActualNoSeFechanLasFaltas) {
  escanear(1, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), junio(), 0);
  QFile::remove(path(QStringLiteral("CONFIGUR"), FolderKind::Workstation));
  QFile::remove(
      tav::core::findFileNoCase(QDir(p.PathTerminal).filePath(QStringLiteral("CONFIGUR.MDX"))));
  registrarCurso(2025, QStringLiteral("A"), kRutaDatos, false);
  // The data folder from the settings file, as a run with a current year left it.
  tav::core::IniFile(rutaIni()).writeString(QStringLiteral("Lumio"),
                                            QStringLiteral("DirectorioDatos"), kRutaDatos);
  EXPECT_EQ(leer({QStringLiteral("FaltasLeer"), testigo()}), kSalidaError);
  EXPECT_TRUE(faltas().isEmpty());
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[1].contains(QStringLiteral("No se sabe de qué año académico")))
      << messages()[1].toStdString();
}

// The main window after reading an absence page: the page with the rectangles the reading
// probed, kept as a picture to look at.
TEST_F(LeerFaltas, LaVentanaMuestraLaPaginaLeidaConSusSondas) {
  escanear(1, hojas(ModeloFaltas::Mensual, QuincenaHoja::Primera), junio(), 0.4);
  tav::data::Databases bases;
  TDM dm(&bases);
  TMainForm principal(p.Raiz, bases, dm, {QStringLiteral("FaltasLeer"), testigo()});
  ASSERT_TRUE(principal.FormCreate());
  principal.resize(1400, 800);
  principal.show();
  principal.StopReading = 1;  // the window stays, as after a stopped reading
  principal.FormActivate();
  EXPECT_EQ(principal.CodigoSalida, kSalidaCorrecta);
  EXPECT_EQ(faltas().size(), 4);
  EXPECT_TRUE(principal.StatusLine->currentMessage().isEmpty());
  EXPECT_EQ(principal.LastGoodSheet, QStringLiteral("Primer alumno; Nº de Expediente: 11"));
  EXPECT_GT(principal.Motor.sondas().size(), 100u);
  const QString capturas = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(capturas);
  EXPECT_TRUE(principal.grab().save(capturas + QStringLiteral("/lumio-faltas-leida.png")));
  principal.StopReading = 0;
}
