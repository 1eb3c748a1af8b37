// Grades sheets printed by the sheet printer, filled in, scanned with the distortion kit and read
// back into a test installation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>
#include <map>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "LectorTestSupport.h"
#include "UiTestSupport.h"
#include "common/TestigoLumio.h"
#include "reader/AjustesLumio.h"
#include "reader/Arranque.h"
#include "reader/DerechosLectura.h"
#include "reader/HojasNotas.h"
#include "reader/LecturaNotas.h"
#include "reader/MotorLectura.h"
#include "reader/Reader.h"
#include "reader/TDM.h"
#include "reader/TFormHojasNotas.h"
#include "reader/TFormLeerNotas.h"
#include "report/Renderer.h"

using namespace tav::reader;

namespace {

const QStringList kAsignaturas{"MAT", "LEN", "ING", "HIS"};
const QString kNota1 = QStringLiteral("12345"), kNota2 = QStringLiteral("ABC");

tav::report::PageSetup paginaNotas() {
  tav::report::PageSetup p;
  p.margins = tav::report::Margins{10, 15, 10, 10};
  return p;
}

// What the teacher marked: grade codes by pupil line and column, ' ' for none.
struct Marcas {
  std::map<std::pair<int, int>, std::array<QChar, 3>> notas;  // (line, column)
  std::map<int, std::array<int, 3>> generales;                // line: obs 1, obs 2, promotion
};

// An installation with the current year registered, as the companion finds it.
class HojasNotas : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMASG", "ASIGCUR", "ASIGNOM", "ALUMNOT", "ALUMOBS", "NOTSCAN",
                          "OBSERVAC", "COMENTAR", "EVALUACI"})
      create(QString::fromLatin1(t));
    for (const QString& a : kAsignaturas) {
      row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", a}});
      row(QStringLiteral("ASIGNOM"), {{"COD", a}, {"ASIGNATURA", "Asignatura " + a}});
    }
    claves(kNota1, kNota2);
    for (int i = 0; i < 40; ++i)
      row(QStringLiteral("OBSERVAC"),
          {{"ABREVOBS", QStringLiteral("O%1").arg(i, 2, 10, QLatin1Char('0'))}});
    for (int i = 0; i < 12; ++i)
      row(QStringLiteral("COMENTAR"),
          {{"ABREVCOM", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))}});
    // Group A: 30 pupils 1001..1030; HIS is taken by the even ones only. Group B of the same
    // course and a pupil of 2nd course have record numbers one digit away from group A's.
    for (int i = 0; i < 30; ++i)
      alumno(1001 + i, QStringLiteral("A"), QStringLiteral("1"), i % 2 == 0);
    for (int i = 0; i < 5; ++i) alumno(1041 + i, QStringLiteral("B"), QStringLiteral("1"), true);
    alumno(1002 + 100, QStringLiteral("A"), QStringLiteral("2"), true);
  }
  void claves(const QString& n1, const QString& n2) {
    create(QStringLiteral("NOTSCAN"));
    row(QStringLiteral("NOTSCAN"), {{"NIVEL", "ESO"}, {"NOTA1", n1}, {"NOTA2", n2}});
  }
  void alumno(int exped, const QString& grupo, const QString& curso, bool his,
              const QString& baja = {}) {
    const QString tncg = QStringLiteral("D") + QStringLiteral("ESO").leftJustified(5) +
                         curso.leftJustified(3) + grupo.leftJustified(2);
    const QString ap = QStringLiteral("APELLIDO%1").arg(exped);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", QString::number(exped)},
                                    {"TURNO", "D"},
                                    {"NIVEL", "ESO"},
                                    {"CURSO", curso},
                                    {"GRUPO", grupo},
                                    {"APELLIDO1", ap},
                                    {"NOMBRE", "ANA"},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + ap + "ANA"},
                                    {"BAJA", baja}});
    for (const QString& a : kAsignaturas)
      if (a != QStringLiteral("HIS") || his)
        row(QStringLiteral("ALUMASG"), {{"EXPED", QString::number(exped)}, {"ASIG", a}});
  }

  // The sheets of group A of ESO 1 with the options `op`.
  std::shared_ptr<DatosHojasNotas> preparar(TDM& dm, const OpcionesHojaNotas& op,
                                            const QString& grupo = QStringLiteral("A")) {
    dm.Seleccion = SheetSelection{QStringLiteral("D"), QStringLiteral("ESO"),
                                  QStringLiteral("1"), grupo,
                                  QStringLiteral("1"), QString()};
    EXPECT_TRUE(dm.LoadCourseSubjects());
    EXPECT_TRUE(dm.LoadGroupPupils(true));
    return PrepararHojasNotas(dm, op, paginaNotas(), MedidasMarco::desde(2, 5));
  }

  // The lower half of cell column c on pupil line j, in page millimetres.
  static QRectF celda(const DatosHojasNotas& d, int c, int j) {
    const MedidasMarco& m = d.Medidas;
    return QRectF(d.Pagina.margins.left + m.columna(c),
                  d.Pagina.margins.top + (6 + j) * m.paso() + m.H / 2, m.W, m.H / 2);
  }
  static void marcar(QPainter& p, const DatosHojasNotas& d, int c, int j, QRandomGenerator& azar) {
    const QRectF r = celda(d, c, j);
    const double dx = r.width() * (0.08 + 0.06 * azar.generateDouble());
    const double dy = r.height() * (0.08 + 0.06 * azar.generateDouble());
    p.fillRect(r.adjusted(dx, dy, -dx, -dy), Qt::black);
  }

  // Page `hoja` filled in at random (a pupil's cell only where his line prints it), scanned.
  QImage rellenar(const DatosHojasNotas& d, const tav::report::Document& doc, int hoja, int dpi,
                  QRandomGenerator& azar, Marcas& marcas, const hojaprueba::Distorsion& dist = {}) {
    QImage img = tav::report::renderPageImage(doc, hoja, dpi);
    const SheetPlanEntry& e = d.Plan.Hojas[size_t(hoja)];
    {
      QPainter p(&img);
      p.scale(dpi / 25.4, dpi / 25.4);
      for (int j = 0; j <= e.UltimoAlumno - e.PrimerAlumno; ++j) {
        const PupilEntry& alumno = d.Alumnos[size_t(e.PrimerAlumno + j)];
        if (e.general()) {
          std::array<int, 3> g{azar.bounded(41) - 1, azar.bounded(41) - 1, azar.bounded(9) - 1};
          for (int k = 0; k < 2; ++k) {
            if (g[size_t(k)] < 0) continue;
            // digit by digit: 6 to 9 as two cells adding up to it
            const int v = g[size_t(k)];
            const int digitos[3] = {v / 100, v / 10 % 10, v % 10};
            for (int gr = 0; gr < 3; ++gr) {
              const int col = 14 + 21 * k + 7 * gr, dg = digitos[gr];
              if (dg == 0) continue;
              if (dg <= 5)
                marcar(p, d, col + dg, j, azar);
              else
                marcar(p, d, col + 5, j, azar), marcar(p, d, col + dg - 5, j, azar);
            }
          }
          if (g[2] >= 0) marcar(p, d, 56 + g[2], j, azar);
          marcas.generales[j] = g;
          continue;
        }
        for (size_t col = 0; col < d.Columnas[size_t(hoja)].size(); ++col) {
          const int pos = d.Columnas[size_t(hoja)][col];
          std::array<QChar, 3> n{QLatin1Char(' '), QLatin1Char(' '), QLatin1Char(' ')};
          if (pos >= 0 && std::count(alumno.Asignaturas.begin(), alumno.Asignaturas.end(), pos)) {
            int s = 14 + d.Plan.K * int(col);
            const bool elegida[3] = {d.Opciones.N1, d.Opciones.N2, d.Opciones.N3};
            for (int k = 0; k < 3; ++k) {
              if (!elegida[k]) continue;
              const QString& claves = d.Claves.Nota[size_t(k)];
              const int v = azar.bounded(int(claves.size()) + 1) - 1;
              if (v >= 0) {
                marcar(p, d, s + v, j, azar);
                n[size_t(k)] = claves[v];
              }
              s += d.Claves.ancho(k);
            }
          }
          marcas.notas[{j, int(col)}] = n;
        }
      }
      if (dist.pliegue) {
        const double y = 40 + azar.bounded(220);
        p.setPen(QPen(QColor(30, 30, 30), 0.25));
        p.drawLine(QPointF(0, y), QPointF(210, y + azar.bounded(7) - 3));
      }
    }
    if (dist.lapizSuave) {
      // a pencil stroke across the record number of a line
      const int j = azar.bounded(e.UltimoAlumno - e.PrimerAlumno + 1);
      const QRectF g1 = celda(d, 2, j), g6 = celda(d, 12, j);
      const double esc = dpi / 25.4;
      QPainterPath trazo(QPointF(g1.left(), g1.top() - 1) * esc);
      trazo.lineTo(QPointF(g6.right(), g6.top()) * esc);
      hojaprueba::lapiz(img, trazo, 0.5 * esc, azar);
    }
    return hojaprueba::escanearPagina(img, dist, azar);
  }

  static AjustesMotor ajustes(const DatosHojasNotas& d) {
    AjustesMotor a;
    a.anchoCelda = d.Medidas.W;
    a.trazo = d.Medidas.p2;
    return a;
  }

  QMap<QString, QVariantMap> alumnot() const {
    QMap<QString, QVariantMap> out;
    for (const QVariantMap& r : rows(QStringLiteral("ALUMNOT")))
      out[r.value("EXPEDEVAL").toString() + "/" + r.value("ASIG").toString().trimmed()] = r;
    return out;
  }
};

OpcionesHojaNotas soloNotas() {
  OpcionesHojaNotas op;
  op.N1 = op.N2 = true;
  return op;
}

}  // namespace

TEST(PlanHojasNotas, ColumnasYAnchoDeLinea) {
  ClavesNotas claves;
  claves.Nota = {QStringLiteral("123456789"), QStringLiteral("ABCDE"), QString()};
  const MedidasMarco m = MedidasMarco::desde(2, 5);
  std::vector<PupilEntry> alumnos(3);
  struct Caso {
    bool n1, n2, obs, obsGen, comGen;
    int pedidas;
    int k, c, n;
  };
  // A4 portrait, 10 mm margins: (190 − 50 − 18·W) / (W·K) columns fit.
  const Caso casos[] = {
      {true, false, false, false, false, 0, 12, 4, 64},  // 1 + 10 = 11, raised to 12
      {true, false, false, false, false, 2, 12, 2, 50},  // a line never narrower than 50 cells
      {true, false, false, false, false, 9, 12, 4, 64},  // more than fit: as many as fit
      {false, false, false, true, false, 0, 6, 8, 67},   // general observations: ⌊51 / 6⌋
      {true, false, false, true, false, 3, 12, 4, 67},   // … whatever was asked for
      {false, false, false, false, true, 0, 6, 7, 58},   // general comments: ⌊42 / 6⌋
      {true, true, true, false, false, 0, 18, 2, 52},    // 1 + 10 + 6 + 1 = 18
  };
  for (const Caso& c : casos) {
    OpcionesHojaNotas op;
    op.N1 = c.n1, op.N2 = c.n2, op.N3 = c.obs;  // N3 has no keys: one cell
    op.ObsGenerales = c.obsGen, op.ComGenerales = c.comGen, op.Pedidas = c.pedidas;
    tav::report::PageSetup pagina;
    const PlanNotas p = PlanGradesSheets(op, claves, pagina, m, alumnos, [](int) { return 4; });
    SCOPED_TRACE(testing::Message() << c.k << " " << c.pedidas);
    EXPECT_EQ(p.K, c.k);
    EXPECT_EQ(p.C, c.c);
    EXPECT_EQ(p.N, c.n);
  }
}

TEST(PlanHojasNotas, GruposBloquesNumeracionYTopes) {
  ClavesNotas claves;
  claves.Nota = {QStringLiteral("12345"), QString(), QString()};
  const MedidasMarco m = MedidasMarco::desde(2, 5);
  OpcionesHojaNotas op;
  op.N1 = op.ObsGenerales = true;
  op.Pedidas = 2;
  // 40 pupils of A, 1 of B: R pupils per sheet on A4 with 10 mm margins.
  std::vector<PupilEntry> alumnos;
  for (int i = 0; i < 41; ++i)
    alumnos.push_back({QString(), {}, i < 40 ? "A" : "B", QString::number(i), "D"});
  const auto asignaturas = [](int alumno) { return alumno < 40 ? 9 : 1; };
  const PlanNotas p =
      PlanGradesSheets(op, claves, tav::report::PageSetup{}, m, alumnos, asignaturas);
  ASSERT_EQ(p.R, 35);  // (297 − 20 − 6·P − 20) / P, P = 4.76 + 1.5
  ASSERT_EQ(p.C, 6);   // K = 1 + 6 = 7 → 8, ⌊51 / 8⌋; the request is not used
  // Group A: two blocks of 2 subject sheets (9 subjects, 6 a sheet) and one general sheet each;
  // group B: one block, numbered from 1 again.
  std::vector<std::tuple<int, int, int, int, int>> vistas;  // first, last, from, n, m
  for (const SheetPlanEntry& e : p.Hojas)
    vistas.emplace_back(e.PrimerAlumno, e.UltimoAlumno, e.AsigDesde, e.Hoja, e.Total);
  const std::vector<std::tuple<int, int, int, int, int>> esperadas{
      {0, 34, 0, 1, 6},
      {0, 34, 6, 2, 6},
      {0, 34, kHojaObsGenerales, 3, 6},
      {35, 39, 0, 4, 6},
      {35, 39, 6, 5, 6},
      {35, 39, kHojaObsGenerales, 6, 6},
      {40, 40, 0, 1, 2},
      {40, 40, kHojaObsGenerales, 2, 2}};
  EXPECT_EQ(vistas, esperadas);

  // A landscape page with narrow cells fits more columns than a sheet carries: 15.
  tav::report::PageSetup apaisada;
  apaisada.orientation = tav::report::Orientation::Landscape;
  op = OpcionesHojaNotas{};
  op.N3 = true;
  const MedidasMarco estrecha = MedidasMarco::desde(1.5, 5);  // 20 columns of 6 cells would fit
  EXPECT_EQ(PlanGradesSheets(op, claves, apaisada, estrecha, alumnos, asignaturas).Cmax,
            kMaxColumnasHoja);
  EXPECT_EQ(PlanGradesSheets(op, claves, apaisada, estrecha, alumnos, asignaturas).C,
            kMaxColumnasHoja);

  // More sheets than a run numbers: refused whole, not cut.
  std::vector<PupilEntry> muchos(300 * 35, PupilEntry{QString(), {}, "A", "1", "D"});
  const PlanNotas grande =
      PlanGradesSheets(op, claves, tav::report::PageSetup{}, m, muchos, asignaturas);
  EXPECT_TRUE(grande.Demasiadas);
  EXPECT_TRUE(grande.Hojas.empty());

  // Cells so wide that no column fits.
  EXPECT_FALSE(
      PlanGradesSheets(op, claves, {}, MedidasMarco::desde(40, 5), alumnos, asignaturas).Cabe);
}

TEST_F(HojasNotas, LasColumnasDeLaHojaYSuCabecera) {
  TDM dm(&p.Bases);
  OpcionesHojaNotas op = soloNotas();
  op.Pedidas = 3;
  const auto d = preparar(dm, op);
  ASSERT_TRUE(d);
  // 4 subjects at 3 a sheet: two sheets, the second with one subject and two empty columns.
  ASSERT_EQ(d->Plan.Hojas.size(), 2u);
  EXPECT_EQ(d->Columnas[0], (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(d->Columnas[1], (std::vector<int>{3, -1, -1}));
  // The group's second character (none) and the class check, then, K = 1 + 6 + 4 = 11 raised to
  // 12, each column's code six glyphs on from the last.
  const CabeceraNotas c = CabeceraDeHoja(*d, d->Plan.Hojas[1]);
  EXPECT_EQ(c.grupo, QStringLiteral("A"));
  EXPECT_EQ(c.clase, ControlClase("D", "ESO", "1", "A"));
  EXPECT_EQ(
      DigitosCabecera3(*d, 1).left(24),
      QStringLiteral("000%1").arg(c.clase, 3, 10, QLatin1Char('0')) + "004" + QString(15, '0'));
  EXPECT_EQ(c.digitosLinea2().left(21), QStringLiteral("002002110000003068065"));
  EXPECT_EQ(c.suma, d->Claves.suma());
  EXPECT_NE(c.suma, 0);
  const tav::report::Document doc = PaginasHojasNotas(d);
  EXPECT_EQ(doc.pageCount(), 2);
}

// Every grade of a 30-pupil sheet is read back exactly, or its line is kept out and said so; at
// 150, 200 and 300 dpi, straight and slightly turned, speckled.
TEST_F(HojasNotas, UnaHojaDeTreintaSeLeeEntera) {
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas());
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Plan.Hojas.size(), 1u);
  ASSERT_EQ(d->Alumnos.size(), 30u);
  const tav::report::Document doc = PaginasHojasNotas(d);
  // Straight pages read whole; on a turned page at 150 dpi the far columns leave the engine in
  // doubt more often, and those lines are kept out.
  struct Caso {
    int dpi;
    double giro;
    int maxDudosas;
  };
  for (const Caso& c : {Caso{150, 0, 0}, Caso{200, 0, 0}, Caso{300, 0, 0}, Caso{150, 0.4, 8},
                        Caso{200, 0.4, 1}, Caso{300, 0.4, 1}}) {
    const int dpi = c.dpi;
    SCOPED_TRACE(testing::Message() << dpi << " dpi, " << c.giro << " deg");
    QRandomGenerator azar{quint32(dpi)};
    Marcas marcas;
    hojaprueba::Distorsion dist;
    dist.giro = c.giro, dist.motas = 0.0005;
    const QImage pagina = rellenar(*d, doc, 0, dpi, azar, marcas, dist);
    MotorLectura motor(ajustes(*d));
    motor.setPage(pagina);
    HojaNotasLeida hoja;
    ASSERT_EQ(DecodeGradesSheet(motor, dm, hoja).Fallo, FalloHoja::Ninguno);
    EXPECT_EQ(hoja.Cabecera.grupo, QStringLiteral("A"));
    ASSERT_EQ(hoja.Lineas.size(), 30u);
    int dudosas = 0;
    for (size_t j = 0; j < 30; ++j) {
      const GradeLine& l = hoja.Lineas[j];
      if (!l.Dudas.isEmpty()) {
        std::printf("[ kept out ] %d dpi, %.1f deg, line %d: %s\n", dpi, c.giro, int(j) + 1,
                    qPrintable(l.Dudas.join(QStringLiteral(", "))));
        ++dudosas;
        continue;
      }
      EXPECT_EQ(l.Expediente, 1001 + int(j));
      for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(l.Columnas[size_t(col)].Asignatura, col);
        EXPECT_EQ(l.Columnas[size_t(col)].Nota, (marcas.notas[{int(j), col}])) << j << " " << col;
      }
    }
    EXPECT_LE(dudosas, c.maxDudosas);
    const QString eval = QStringLiteral("%1%2").arg(dpi / 50).arg(c.giro > 0 ? "g" : "");
    const ResumenGrabacion r = SaveGradesRows(dm, hoja, eval, {});
    EXPECT_EQ(r.Grabadas + int(r.Rechazadas.size()), 30);
    const auto filas = alumnot();
    for (const auto& [clave, n] : marcas.notas) {
      const int exped = 1001 + clave.first;
      const QString k =
          QString::number(exped).leftJustified(6) + eval + "/" + kAsignaturas[clave.second];
      if (!hoja.Lineas[size_t(clave.first)].Dudas.isEmpty()) {
        EXPECT_FALSE(filas.contains(k));
        continue;
      }
      if (clave.second == 3 && exped % 2 == 0) {
        EXPECT_FALSE(filas.contains(k)) << "HIS of a pupil who does not take it";
        continue;
      }
      ASSERT_TRUE(filas.contains(k)) << k.toStdString();
      EXPECT_EQ(filas[k].value("NOT1").toString().trimmed(), QString(n[0]).trimmed());
      EXPECT_EQ(filas[k].value("NOT2").toString().trimmed(), QString(n[1]).trimmed());
    }
  }
}

TEST_F(HojasNotas, ObservacionesGeneralesYPromocion) {
  TDM dm(&p.Bases);
  OpcionesHojaNotas op;
  op.ObsGenerales = true;
  const auto d = preparar(dm, op);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Plan.Hojas.size(), 1u);
  const tav::report::Document doc = PaginasHojasNotas(d);
  QRandomGenerator azar(7);
  Marcas marcas;
  const QImage pagina = rellenar(*d, doc, 0, 200, azar, marcas);
  MotorLectura motor(ajustes(*d));
  motor.setPage(pagina);
  HojaNotasLeida hoja;
  ASSERT_EQ(DecodeGradesSheet(motor, dm, hoja).Fallo, FalloHoja::Ninguno);
  ASSERT_EQ(hoja.Lineas.size(), 30u);
  // an existing row keeps what the sheet leaves blank
  row(QStringLiteral("ALUMOBS"), {{"EXPED", "1001"},
                                  {"EXPEDEVAL", "1001  2"},
                                  {"OBS1", "VIE"},
                                  {"OBS2", "VIE"},
                                  {"PROMO", "X"},
                                  {"COM1", "C99"}});
  const ResumenGrabacion r = SaveGradesRows(dm, hoja, QStringLiteral("2"), QDate(2026, 3, 20));
  EXPECT_EQ(r.Grabadas, 30);
  QMap<QString, QVariantMap> obs;
  for (const QVariantMap& f : rows(QStringLiteral("ALUMOBS")))
    obs[f.value("EXPED").toString().trimmed()] = f;
  ASSERT_EQ(obs.size(), 30);
  for (int j = 0; j < 30; ++j) {
    const auto& g = marcas.generales[j];
    const QVariantMap& f = obs[QString::number(1001 + j)];
    const auto esperada = [&](int v, const QString& antes) {
      return v >= 1 ? QStringLiteral("O%1").arg(v - 1, 2, 10, QLatin1Char('0')) : antes;
    };
    const QString antes = j == 0 ? QStringLiteral("VIE") : QString();
    EXPECT_EQ(f.value("OBS1").toString().trimmed(), esperada(g[0], antes)) << j;
    EXPECT_EQ(f.value("OBS2").toString().trimmed(), esperada(g[1], antes)) << j;
    const QString promo = g[2] >= 0 ? QString(QStringLiteral("123DGLNS")[g[2]]) : j == 0 ? "X" : "";
    EXPECT_EQ(f.value("PROMO").toString().trimmed(), promo) << j;
    EXPECT_EQ(f.value("FECHA").toDate(), QDate(2026, 3, 20));
  }
  EXPECT_EQ(obs["1001"].value("COM1").toString().trimmed(), QStringLiteral("C99"));
}

TEST_F(HojasNotas, LasLineasQueNoSonDeLaHojaNoSeGraban) {
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = QStringLiteral("ESO");
  dm.Seleccion.Curso = QStringLiteral("1");
  ASSERT_TRUE(dm.LoadCourseSubjects());
  HojaNotasLeida hoja;
  hoja.Cabecera.nivel = QStringLiteral("ESO");
  hoja.Cabecera.curso = QStringLiteral("1");
  hoja.Cabecera.grupo = QStringLiteral("A");
  hoja.Cabecera.turno = QStringLiteral("D");
  hoja.Cabecera.clase = ControlClase("D", "ESO", "1", "A");
  hoja.Cabecera.nota1 = true;
  hoja.Cabecera.columnas = 2;
  hoja.CodigosCurso = dm.AsignaturasCurso;
  const auto linea = [&](int exped, QChar mat, QChar len, QStringList dudas = {}) {
    GradeLine l;
    l.Linea = int(hoja.Lineas.size()) + 1;
    l.Expediente = exped;
    l.Columnas[0].Asignatura = 0, l.Columnas[0].Nota[0] = mat;
    l.Columnas[1].Asignatura = 1, l.Columnas[1].Nota[0] = len;
    l.Dudas = dudas;
    hoja.Lineas.push_back(l);
  };
  linea(1001, '1', '2');
  linea(1041, '3', '3');                                // group B
  linea(1102, '3', '3');                                // 2nd course
  linea(9999, '3', '3');                                // no such pupil
  linea(-1, '3', '3', {QStringLiteral("expediente")});  // a digit unreadable
  linea(1003, '4', '5', {QStringLiteral("LEN N1")});    // a doubtful cell
  linea(1005, ' ', '5');                                // a blank keeps the stored grade
  linea(1007, '2', '2');
  row(QStringLiteral("ALUMNOT"),
      {{"EXPED", "1005"}, {"EXPEDEVAL", "1005  1"}, {"ASIG", "MAT"}, {"NOT1", "4"}, {"NOT2", "B"}});
  DerechosNotas derechos;
  derechos.grupo = [](const QString&, const QString&, const QString&, const QString&) {
    return true;
  };
  derechos.asignatura = [](const QString&, const QString&, const QString&, const QString&,
                           const QString& asig) { return asig != QStringLiteral("LEN"); };
  ResumenGrabacion r = SaveGradesRows(dm, hoja, QStringLiteral("1"), {}, derechos);
  // Whole lines kept out, and the subjects kept out of the lines written.
  std::vector<int> rechazadas;
  QStringList denegadas;
  for (const LineaRechazada& l : r.Rechazadas)
    if (l.Asignatura.isEmpty())
      rechazadas.push_back(l.Linea);
    else
      denegadas << QStringLiteral("%1 %2").arg(l.Linea).arg(l.Asignatura);
  EXPECT_EQ(rechazadas, (std::vector<int>{2, 3, 4, 5, 6})) << TextoRechazadas(r).toStdString();
  EXPECT_EQ(denegadas, (QStringList{"1 LEN", "7 LEN", "8 LEN"}));
  EXPECT_EQ(r.Grabadas, 3);
  EXPECT_EQ(r.AsignaturasDenegadas, 3);  // LEN of the three lines written
  auto filas = alumnot();
  EXPECT_EQ(filas.size(), 3);
  EXPECT_EQ(filas["1001  1/MAT"].value("NOT1").toString(), QStringLiteral("1"));
  EXPECT_EQ(filas["1005  1/MAT"].value("NOT1").toString(), QStringLiteral("4"));
  EXPECT_EQ(filas["1005  1/MAT"].value("NOT2").toString(), QStringLiteral("B"));
  EXPECT_EQ(filas["1007  1/MAT"].value("NOT1").toString(), QStringLiteral("2"));
  // today, when no reading date was chosen
  for (const QVariantMap& f : rows(QStringLiteral("ALUMOBS")))
    EXPECT_EQ(f.value("FECHA").toDate(), QDate::currentDate());
  EXPECT_TRUE(TextoRechazadas(r).contains(QStringLiteral("Línea 2, expediente 1041")));

  // Read twice: the same rows, changed and not added; a denied group writes nothing.
  derechos.grupo = [](const QString&, const QString&, const QString&, const QString& g) {
    return g != "A";
  };
  r = SaveGradesRows(dm, hoja, QStringLiteral("1"), {}, derechos);
  EXPECT_EQ(r.Grabadas, 0);
  r = SaveGradesRows(dm, hoja, QStringLiteral("1"), {});
  EXPECT_EQ(alumnot().size(), 6);  // LEN now allowed
  EXPECT_EQ(rows(QStringLiteral("ALUMOBS")).size(), 3);
}

// Groups "A1" and "A2" of one course: the sheet of A1 carries its whole group, so a record number
// misread into that of a pupil of A2 is kept out, and so is a pupil of A1 who has left; both are
// listed under the sheet's name.
TEST_F(HojasNotas, UnaHojaDeA1NoGrabaEnA2NiEnUnaBaja) {
  for (int i = 0; i < 4; ++i)
    alumno(2001 + i, QStringLiteral("A1"), QStringLiteral("1"), true,
           i == 2 ? QStringLiteral("TRAS") : QString());
  alumno(2012, QStringLiteral("A2"), QStringLiteral("1"), true);
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas(), QStringLiteral("A1"));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Alumnos.size(), 4u);
  const tav::report::Document doc = PaginasHojasNotas(d);
  QRandomGenerator azar(5);
  Marcas marcas;
  MotorLectura motor(ajustes(*d));
  motor.setPage(rellenar(*d, doc, 0, 200, azar, marcas));
  HojaNotasLeida hoja;
  ASSERT_EQ(DecodeGradesSheet(motor, dm, hoja).Fallo, FalloHoja::Ninguno);
  EXPECT_EQ(hoja.Cabecera.grupo, QStringLiteral("A1"));
  ASSERT_EQ(hoja.Lineas.size(), 4u);
  for (const GradeLine& l : hoja.Lineas) ASSERT_TRUE(l.Dudas.isEmpty()) << l.Linea;
  hoja.Lineas[1].Expediente = 2012;  // 2002 with one digit misread

  const ResumenGrabacion r = SaveGradesRows(dm, hoja, QStringLiteral("1"), {});
  EXPECT_EQ(r.Grabadas, 2);
  ASSERT_EQ(r.Rechazadas.size(), 2u);
  EXPECT_EQ(r.Rechazadas[0].Expediente, 2012);
  EXPECT_EQ(r.Rechazadas[1].Expediente, 2003);
  QStringList escritos;
  for (const QVariantMap& f : rows(QStringLiteral("ALUMOBS")))
    escritos << f.value("EXPED").toString().trimmed();
  for (const QVariantMap& f : rows(QStringLiteral("ALUMNOT")))
    escritos << f.value("EXPED").toString().trimmed();
  escritos.removeDuplicates();
  escritos.sort();
  EXPECT_EQ(escritos, (QStringList{"2001", "2004"}));
  EXPECT_TRUE(TextoRechazadas(r).contains(QStringLiteral(
      "Turno D, Nivel ESO, Curso 1, Grupo A1, Hoja 1 de 1:\n"
      "Línea 2, expediente 2012: el alumno es de turno D, nivel ESO, curso 1, grupo A2, no del "
      "grupo de la hoja.\n"
      "Línea 3, expediente 2003: el alumno es baja.\n")))
      << TextoRechazadas(r).toStdString();
}

// A sheet printed before sheets carried their whole group names group "A" only: its lines go
// only into the class named in "Leer notas", and only when that class agrees with the sheet.
TEST_F(HojasNotas, UnaHojaSinGrupoCompletoSeGrabaEnElGrupoElegido) {
  alumno(2001, QStringLiteral("A1"), QStringLiteral("1"), true);
  alumno(2012, QStringLiteral("A2"), QStringLiteral("1"), true);
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = QStringLiteral("ESO");
  dm.Seleccion.Curso = QStringLiteral("1");
  ASSERT_TRUE(dm.LoadCourseSubjects());
  HojaNotasLeida hoja;
  CabeceraNotas& c = hoja.Cabecera;
  c.nivel = QStringLiteral("ESO"), c.curso = QStringLiteral("1");
  c.turno = QStringLiteral("D"), c.grupo = QStringLiteral("A");
  c.nota1 = true;
  c.columnas = 1;
  hoja.CodigosCurso = dm.AsignaturasCurso;
  for (int exped : {2001, 2012}) {
    GradeLine l;
    l.Linea = int(hoja.Lineas.size()) + 1;
    l.Expediente = exped;
    l.Columnas[0].Asignatura = 0, l.Columnas[0].Nota[0] = QLatin1Char('3');
    hoja.Lineas.push_back(l);
  }
  const auto clase = [](const char* turno, const char* grupo) {
    return SheetSelection{turno, "ESO", "1", grupo, {}, {}};
  };
  struct Caso {
    SheetSelection elegida;
    QStringList grabados;
    QString motivo;  // of every line kept out
  };
  const std::vector<Caso> casos{
      {{}, {}, "no lleva impreso su grupo completo"},
      {clase("D", "A1"), {"2001"}, "grupo A2, no del grupo de la hoja"},
      {clase("", "A1"), {"2001"}, "grupo A2, no del grupo de la hoja"},  // the sheet's shift
      {clase("D", "B1"), {}, "no es del grupo elegido"},
      {clase("N", "A1"), {}, "no es del grupo elegido"},
  };
  for (size_t i = 0; i < casos.size(); ++i) {
    const Caso& k = casos[i];
    SCOPED_TRACE(i);
    const QString eval = QStringLiteral("V%1").arg(i);
    const ResumenGrabacion r = SaveGradesRows(dm, {hoja}, DestinoNotas{eval, {}, {}, k.elegida, {}});
    QStringList grabados;
    for (const QVariantMap& f : rows(QStringLiteral("ALUMNOT")))
      if (f.value("EXPEDEVAL").toString().endsWith(eval))
        grabados << f.value("EXPED").toString().trimmed();
    EXPECT_EQ(grabados, k.grabados);
    EXPECT_EQ(r.Rechazadas.size(), size_t(2 - k.grabados.size()));
    for (const LineaRechazada& l : r.Rechazadas)
      EXPECT_TRUE(l.Motivo.contains(k.motivo)) << l.Motivo.toStdString();
  }
}

// The question counts what the writing will do: a pupil on two sheets of one run is counted
// against what the first one leaves; the values and the counts of the write are the question's.
TEST_F(HojasNotas, LaPreguntaCuentaLoQueSeGraba) {
  TDM dm(&p.Bases);
  dm.Seleccion.Nivel = QStringLiteral("ESO");
  dm.Seleccion.Curso = QStringLiteral("1");
  ASSERT_TRUE(dm.LoadCourseSubjects());
  HojaNotasLeida hoja;
  CabeceraNotas& c = hoja.Cabecera;
  c.nivel = QStringLiteral("ESO"), c.curso = QStringLiteral("1");
  c.turno = QStringLiteral("D"), c.grupo = QStringLiteral("A");
  c.clase = ControlClase("D", "ESO", "1", "A");
  c.nota1 = c.nota2 = true;
  c.columnas = 2;
  hoja.CodigosCurso = dm.AsignaturasCurso;
  const auto linea = [&](int exped, const char* mat, const char* len) {
    GradeLine l;
    l.Linea = int(hoja.Lineas.size()) + 1;
    l.Expediente = exped;
    for (int col = 0; col < 2; ++col) {
      l.Columnas[size_t(col)].Asignatura = col;
      for (int n = 0; n < 2; ++n)
        l.Columnas[size_t(col)].Nota[size_t(n)] = QLatin1Char((col == 0 ? mat : len)[n]);
    }
    hoja.Lineas.push_back(l);
  };
  linea(1001, "1A", "2 ");  // MAT: N1 as stored, N2 new; LEN: N1 replaces "4"
  linea(1003, "3 ", "  ");  // MAT: N1 new in a row that has N2 only
  linea(1005, "  ", "5C");  // LEN: two new
  row(QStringLiteral("ALUMNOT"),
      {{"EXPED", "1001"}, {"EXPEDEVAL", "1001  1"}, {"ASIG", "MAT"}, {"NOT1", "1"}});
  row(QStringLiteral("ALUMNOT"),
      {{"EXPED", "1001"}, {"EXPEDEVAL", "1001  1"}, {"ASIG", "LEN"}, {"NOT1", "4"}});
  row(QStringLiteral("ALUMNOT"),
      {{"EXPED", "1003"}, {"EXPEDEVAL", "1003  1"}, {"ASIG", "MAT"}, {"NOT2", "B"}});
  HojaNotasLeida otra = hoja;  // the same pupils again, 1001's LEN N1 otherwise
  otra.Lineas[0].Columnas[1].Nota[0] = QLatin1Char('5');
  const DestinoNotas destino{QStringLiteral("1"), {}, {}, {}, {}};
  const auto antes = alumnot();
  const ResumenGrabacion pregunta = CountGradesRows(dm, {hoja, otra}, destino);
  EXPECT_EQ(alumnot(), antes);
  EXPECT_EQ(pregunta.Grabadas, 6);  // lines, of three pupils
  EXPECT_EQ(pregunta.Alumnos, 3);
  EXPECT_EQ(pregunta.Nuevas, 4);
  EXPECT_EQ(pregunta.Sustituidas, 2);  // "4" by "2", then "2" by "5"
  EXPECT_EQ(pregunta.Iguales, 1 + 5);  // 1001's MAT N1, then all but the changed one
  const ResumenGrabacion hecho = SaveGradesRows(dm, {hoja, otra}, destino);
  EXPECT_EQ(std::tie(hecho.Grabadas, hecho.Nuevas, hecho.Sustituidas, hecho.Iguales),
            std::tie(pregunta.Grabadas, pregunta.Nuevas, pregunta.Sustituidas, pregunta.Iguales));
  const auto filas = alumnot();
  EXPECT_EQ(filas["1001  1/LEN"].value("NOT1").toString(), QStringLiteral("5"));
  EXPECT_EQ(filas["1003  1/MAT"].value("NOT2").toString(), QStringLiteral("B"));
  const QString texto =
      PreguntaGrabacionNotas(pregunta, destino, QStringLiteral("C:\\TAVDATOS\\C2025"));
  EXPECT_TRUE(texto.contains(
      QStringLiteral("Notas de la evaluación 1 leídas en 2 hojas, para grabar en "
                     "C:\\TAVDATOS\\C2025:\nAlumnos: 3\nNotas nuevas: 4\nNotas que sustituyen a "
                     "otra distinta ya grabada: 2\nNotas iguales a las ya grabadas: 6\n")))
      << texto.toStdString();
}

TEST_F(HojasNotas, UnaHojaImpresaConOtrasClavesNoSeLee) {
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas());
  ASSERT_TRUE(d);
  const tav::report::Document doc = PaginasHojasNotas(d);
  QRandomGenerator azar(3);
  Marcas marcas;
  const QImage pagina = rellenar(*d, doc, 0, 200, azar, marcas);
  claves(QStringLiteral("12354"), kNota2);  // two keys swapped after printing
  MotorLectura motor(ajustes(*d));
  motor.setPage(pagina);
  HojaNotasLeida hoja;
  EXPECT_EQ(DecodeGradesSheet(motor, dm, hoja).Fallo, FalloHoja::ClavesCambiadas);
  claves(kNota1, kNota2);
  motor.setPage(pagina);
  HojaNotasLeida otra;
  EXPECT_EQ(DecodeGradesSheet(motor, dm, otra).Fallo, FalloHoja::Ninguno);
}

// 200 distorted sheets through the reader and the writer: no grade lands on a wrong pupil or
// subject; the lines kept out are counted.
TEST_F(HojasNotas, CorpusDeHojasDistorsionadas) {
  TDM dm(&p.Bases);
  OpcionesHojaNotas op = soloNotas();
  op.Pedidas = 2;  // two sheets of two subjects
  const auto d = preparar(dm, op);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Plan.Hojas.size(), 2u);
  const tav::report::Document doc = PaginasHojasNotas(d);
  QRandomGenerator azar(2026);
  std::map<QString, std::array<QChar, 3>> esperadas;  // EXPEDEVAL/ASIG
  int lineas = 0, rechazadas = 0, sinLeer = 0;
  const int dpis[] = {150, 200, 300};
  for (int i = 0; i < 200; ++i) {
    const int hojaPlan = i % 2, dpi = dpis[i % 3];
    hojaprueba::Distorsion dist;
    dist.giro = (azar.generateDouble() - 0.5) * 2.4;
    dist.motas = azar.generateDouble() * 0.001;
    dist.pliegue = azar.bounded(4) == 0;
    dist.lapizSuave = azar.bounded(2) == 0;
    Marcas marcas;
    const QImage pagina = rellenar(*d, doc, hojaPlan, dpi, azar, marcas, dist);
    MotorLectura motor(ajustes(*d));
    motor.setPage(pagina);
    HojaNotasLeida hoja;
    if (DecodeGradesSheet(motor, dm, hoja).Fallo != FalloHoja::Ninguno) {
      ++sinLeer;
      continue;
    }
    const QString eval = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    for (const auto& [clave, n] : marcas.notas) {
      const int pos = d->Columnas[size_t(hojaPlan)][size_t(clave.second)];
      esperadas[QString::number(1001 + clave.first).leftJustified(6) + eval + "/" +
                kAsignaturas[pos]] = n;
    }
    const ResumenGrabacion r = SaveGradesRows(dm, hoja, eval, {});
    lineas += int(hoja.Lineas.size());
    rechazadas += int(r.Rechazadas.size());
  }
  int notas = 0;
  for (const auto& [clave, fila] : alumnot().toStdMap()) {
    const auto e = esperadas.find(clave);
    ASSERT_NE(e, esperadas.end()) << "a row nobody marked: " << clave.toStdString();
    EXPECT_EQ(fila.value("NOT1").toString().trimmed(), QString(e->second[0]).trimmed())
        << clave.toStdString();
    EXPECT_EQ(fila.value("NOT2").toString().trimmed(), QString(e->second[1]).trimmed())
        << clave.toStdString();
    ++notas;
  }
  std::printf(
      "[ corpus ] 200 sheets: %d not read, %d lines read, %d lines kept out, %d grade rows\n",
      sinLeer, lineas, rechazadas, notas);
  EXPECT_LE(sinLeer, 4);
  EXPECT_LE(rechazadas, lineas / 10);
  EXPECT_GT(notas, 200 * 20);
}

// The grades sheet goes to PDF like every report; printed from the PDF at 200 dpi it reads back:
// identity, subjects and every record number.
TEST_F(HojasNotas, LaHojaEnPdfSeLeeDeNuevo) {
  TDM dm(&p.Bases);
  OpcionesHojaNotas op = soloNotas();
  op.Observacion = true;  // K = 1 + 6 + 4 + 21 = 32: one column a sheet on A4
  const auto d = preparar(dm, op);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Plan.Hojas.size(), 4u);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("notas.pdf"));
  QString error;
  ASSERT_TRUE(tav::report::exportPdf(PaginasHojasNotas(d), pdf, &error)) << error.toStdString();
  QProcess proceso;
  proceso.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                 QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-singlefile"), pdf,
                 dir.filePath(QStringLiteral("notas"))});
  ASSERT_TRUE(proceso.waitForFinished(60000));
  const QImage impresa(dir.filePath(QStringLiteral("notas.png")));
  ASSERT_FALSE(impresa.isNull());
  const QString capturas = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(capturas);
  impresa.save(capturas + QStringLiteral("/hoja-notas-pdf-200dpi.png"));
  MotorLectura motor(ajustes(*d));
  motor.setPage(hojaprueba::unBit(impresa));
  HojaNotasLeida hoja;
  ASSERT_EQ(DecodeGradesSheet(motor, dm, hoja).Fallo, FalloHoja::Ninguno);
  EXPECT_EQ(hoja.Cabecera, CabeceraDeHoja(*d, d->Plan.Hojas[1]));
  EXPECT_EQ(hoja.Asignaturas[0], 1);
  EXPECT_EQ(hoja.Asignaturas[1], -1);
  ASSERT_EQ(hoja.Lineas.size(), 30u);
  for (int j = 0; j < 30; ++j) {
    EXPECT_EQ(hoja.Lineas[size_t(j)].Expediente, 1001 + j);
    EXPECT_TRUE(hoja.Lineas[size_t(j)].Dudas.isEmpty()) << j;
    EXPECT_EQ(hoja.Lineas[size_t(j)].Columnas[0].Nota[0], QLatin1Char(' '));
    EXPECT_TRUE(hoja.Lineas[size_t(j)].Columnas[0].Obs.isEmpty());
  }
}

// The verb as Tav32 starts it, with its pass: the page images left in c:\TTEMP are read, the
// evaluation and date chosen in "Leer notas", and a user who may not grade the group writes
// nothing and is told which lines were kept out.
TEST_F(HojasNotas, Lumio32pLeeLasPaginasConElTestigo) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  SharedSettings a;
  a.MargenSuperior = 15, a.MargenInferior = a.MargenIzquierdo = a.MargenDerecho = 10;
  GuardarAjustesLumio(rutaIni(), a, kRutaDatos);
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas());
  ASSERT_TRUE(d);
  const tav::report::Document doc = PaginasHojasNotas(d);
  QRandomGenerator azar(11);
  Marcas marcas;
  const QString hoja1 = p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja1.bmp"),
                                        tav::core::InstallRoot::Parents::Create);
  ASSERT_TRUE(rellenar(*d, doc, 0, 200, azar, marcas).save(hoja1, "BMP"));

  lectortest::alAbrirse([](QWidget* w) {
    auto* f = qobject_cast<TFormLeerNotas*>(w);
    ASSERT_NE(f, nullptr);
    f->CBEval->setEditText(QStringLiteral("2"));
    f->DateTimePicker1->setDate(QDate(2026, 3, 20));
    f->BOK->click();
  });
  const auto testigo = [&](const QString& usuario) {
    return tav::common::EmitirTestigoLumio(p.PathTerminal, QStringLiteral("NotasLeer"), usuario);
  };
  EXPECT_EQ(EjecutarLumio32p(argumentos({QStringLiteral("NotasLeer"), testigo("SUPERVISOR")})),
            kSalidaCorrecta);
  EXPECT_EQ(ini(QStringLiteral("Eval")), QStringLiteral("2"));
  const auto filas = alumnot();
  int notas = 0;
  for (const auto& [clave, n] : marcas.notas) {
    const QString k =
        QString::number(1001 + clave.first).leftJustified(6) + "2/" + kAsignaturas[clave.second];
    if (!filas.contains(k)) continue;
    EXPECT_EQ(filas[k].value("NOT1").toString().trimmed(), QString(n[0]).trimmed());
    ++notas;
  }
  EXPECT_EQ(notas, filas.size());
  EXPECT_GE(notas, 100);  // 30 pupils, 3 or 4 subjects, nearly all read
  for (const QVariantMap& f : rows(QStringLiteral("ALUMOBS")))
    EXPECT_EQ(f.value("FECHA").toDate(), QDate(2026, 3, 20));

  // A teacher allowed group B only: every line of group A's sheet is kept out and listed.
  create(QStringLiteral("ACCESOS"));
  create(QStringLiteral("PROFASIG"));
  row(QStringLiteral("ACCESOS"), {{"NOMBRE", "PROFESOR"}, {"GRUPOS", "G(D,ESO,1,B)"}});
  tav::core::IniFile(rutaIni()).writeString(QStringLiteral("Lumio"), QStringLiteral("Eval"), "3");
  sink->messages.clear();
  EXPECT_EQ(EjecutarLumio32p(argumentos({QStringLiteral("NotasLeer"), testigo("PROFESOR")})),
            kSalidaCorrecta);
  EXPECT_EQ(alumnot().size(), filas.size());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(
      messages()[0].contains(QStringLiteral("Línea 30, expediente 1030: no está autorizado")))
      << messages()[0].toStdString();
}

// While another workstation restores the year (its folder held alone, as the restore holds it,
// by another process), the reading writes nothing into it and says why; once the restore is over
// the same pages are written.
TEST_F(HojasNotas, MientrasOtroPuestoRecuperaElCursoNoSeGrabaNada) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  SharedSettings a;
  a.MargenSuperior = 15, a.MargenInferior = a.MargenIzquierdo = a.MargenDerecho = 10;
  GuardarAjustesLumio(rutaIni(), a, kRutaDatos);
  tav::core::IniFile(rutaIni()).writeString(QStringLiteral("Lumio"), QStringLiteral("Eval"), "2");
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas());
  ASSERT_TRUE(d);
  QRandomGenerator azar(11);
  Marcas marcas;
  ASSERT_TRUE(rellenar(*d, PaginasHojasNotas(d), 0, 200, azar, marcas)
                  .save(p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja1.bmp"),
                                        tav::core::InstallRoot::Parents::Create),
                        "BMP"));
  const auto leer = [&] {
    return EjecutarLumio32p(
        argumentos({QStringLiteral("NotasLeer"),
                    tav::common::EmitirTestigoLumio(p.PathTerminal, QStringLiteral("NotasLeer"),
                                                    QStringLiteral("SUPERVISOR"))}));
  };

  // This test's own hold of the year is let go: the restoring process must find the year free.
  p.SostenerAno(nullptr);
  int listo[2], fin[2];
  ASSERT_EQ(::pipe(listo), 0);
  ASSERT_EQ(::pipe(fin), 0);
  const pid_t restauracion = ::fork();
  if (restauracion == 0) {
    const auto ano = p.TomarAnoEnExclusiva();
    char c = ano ? 'x' : '-';
    if (::write(listo[1], &c, 1) != 1 || ::read(fin[0], &c, 1) != 1) ::_exit(3);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(listo[0], &c, 1), 1);
  ASSERT_EQ(c, 'x');
  sink->answers = {tav::ui::Button::Yes};
  EXPECT_EQ(leer(), kSalidaError);
  ASSERT_EQ(::write(fin[1], "x", 1), 1);
  int estado = 0;
  ::waitpid(restauracion, &estado, 0);
  for (int f : {listo[0], listo[1], fin[0], fin[1]}) ::close(f);
  ASSERT_EQ(messages().size(), 1) << messages().join('\n').toStdString();
  EXPECT_TRUE(messages()[0].contains(QStringLiteral(
      "se está recuperando de una copia de seguridad (o reparando) en otro puesto")))
      << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("No se ha leído ni grabado nada.")));
  EXPECT_TRUE(rows(QStringLiteral("ALUMNOT")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("ALUMOBS")).isEmpty());

  // The restore over, the same pages are written.
  sink->messages.clear();
  sink->answers = {tav::ui::Button::Yes};
  EXPECT_EQ(leer(), kSalidaCorrecta);
  EXPECT_GE(alumnot().size(), 100);
}

// A sheet read over grades already stored: before writing, the user is told how many grades are
// new and how many would replace a different one, and asked; "No" leaves every grade as it was,
// "Sí" writes them and the summary says what was written and where.
TEST_F(HojasNotas, SobreNotasGrabadasSePreguntaAntesDeGrabar) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  SharedSettings a;
  a.MargenSuperior = 15, a.MargenInferior = a.MargenIzquierdo = a.MargenDerecho = 10;
  GuardarAjustesLumio(rutaIni(), a, kRutaDatos);
  TDM dm(&p.Bases);
  const auto d = preparar(dm, soloNotas());
  ASSERT_TRUE(d);
  QRandomGenerator azar(11);
  Marcas marcas;
  const QString hoja1 = p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja1.bmp"),
                                        tav::core::InstallRoot::Parents::Create);
  ASSERT_TRUE(rellenar(*d, PaginasHojasNotas(d), 0, 200, azar, marcas).save(hoja1, "BMP"));
  // Stored under evaluation 2 for the first ten pupils: MAT N1 other than marked, LEN N1 as
  // marked. Every other grade marked is new.
  int nuevas = 0, sustituidas = 0, iguales = 0;
  for (const auto& [clave, n] : marcas.notas) {
    for (int k = 0; k < 2; ++k) {
      if (n[size_t(k)] == QLatin1Char(' ')) continue;
      const bool guardada = clave.first < 10 && clave.second < 2 && k == 0;
      if (!guardada) {
        ++nuevas;
        continue;
      }
      const QString exped = QString::number(1001 + clave.first);
      const QChar otra = n[0] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
      row(QStringLiteral("ALUMNOT"), {{"EXPED", exped},
                                      {"EXPEDEVAL", exped.leftJustified(6) + "2"},
                                      {"ASIG", kAsignaturas[clave.second]},
                                      {"NOT1", QString(clave.second == 0 ? otra : n[0])}});
      ++(clave.second == 0 ? sustituidas : iguales);
    }
  }
  ASSERT_GT(sustituidas, 0);
  const QString cuentas = QStringLiteral(
                              "Alumnos: 30\nNotas nuevas: %1\n%4: %2\nNotas iguales a las ya "
                              "grabadas: %3\n")
                              .arg(nuevas)
                              .arg(sustituidas)
                              .arg(iguales);
  const auto antes = alumnot();
  lectortest::alAbrirse([](QWidget* w) {
    auto* f = qobject_cast<TFormLeerNotas*>(w);
    ASSERT_NE(f, nullptr);
    f->CBEval->setEditText(QStringLiteral("2"));
    f->BOK->click();
  });
  const auto leer = [&] {
    return EjecutarLumio32p(
        argumentos({QStringLiteral("NotasLeer"),
                    tav::common::EmitirTestigoLumio(p.PathTerminal, QStringLiteral("NotasLeer"),
                                                    QStringLiteral("SUPERVISOR"))}));
  };
  sink->answers = {tav::ui::Button::Ok, tav::ui::Button::No};  // the data folder; the question
  EXPECT_EQ(leer(), kSalidaCorrecta);
  ASSERT_EQ(messages().size(), 3);
  EXPECT_TRUE(messages()[1].contains(
      cuentas.arg(QStringLiteral("Notas que sustituyen a otra distinta ya grabada"))))
      << messages()[1].toStdString();
  EXPECT_EQ(sink->messages[1].buttons, tav::ui::Button::Yes | tav::ui::Button::No);
  EXPECT_EQ(sink->messages[1].defaultButton, tav::ui::Button::No);  // it replaces grades
  EXPECT_EQ(messages()[2], QStringLiteral("No se ha grabado ninguna nota."));
  EXPECT_EQ(alumnot(), antes);
  EXPECT_TRUE(rows(QStringLiteral("ALUMOBS")).isEmpty());

  sink->messages.clear();
  sink->answers = {tav::ui::Button::Yes};  // Eval is "2" now: no dialog
  EXPECT_EQ(leer(), kSalidaCorrecta);
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[1].startsWith(
      QStringLiteral("Notas y observaciones de la evaluación 2 grabadas en "
                     "C:\\TAVDATOS\\C2025:\n") +
      cuentas.arg(QStringLiteral("Notas sustituidas por otra distinta"))))
      << messages()[1].toStdString();
  // The tables' own names are nothing the user knows.
  for (const QString& m : messages())
    EXPECT_FALSE(m.contains(QStringLiteral("ALUMNOT")) || m.contains(QStringLiteral("ALUMOBS")))
        << m.toStdString();
  const auto despues = alumnot();
  for (const auto& [clave, n] : marcas.notas) {
    if (n[0] == QLatin1Char(' ')) continue;
    const QString k =
        QString::number(1001 + clave.first).leftJustified(6) + "2/" + kAsignaturas[clave.second];
    EXPECT_EQ(despues[k].value("NOT1").toString(), QString(n[0])) << k.toStdString();
  }
}

TEST_F(HojasNotas, LosDerechosSonLosDelUsuarioDelTestigo) {
  // Nobody signs in without ACCESOS: nothing restricted.
  DerechosNotas d = DerechosDeUsuario(p.Raiz, p.Bases, QStringLiteral("PROFESOR"));
  EXPECT_FALSE(d.grupo);
  EXPECT_FALSE(d.asignatura);
  create(QStringLiteral("ACCESOS"));
  create(QStringLiteral("PROFASIG"));
  row(QStringLiteral("ACCESOS"),
      {{"NOMBRE", "PROFESOR"}, {"GRUPOS", "G(D,ESO,1,A)"}, {"PROFES", "7"}});
  row(QStringLiteral("ACCESOS"), {{"NOMBRE", "JEFE"}});
  row(QStringLiteral("PROFASIG"), {{"CLAVE", "7"},
                                   {"TURNO", "D"},
                                   {"NIVEL", "ESO"},
                                   {"CURSO", "1"},
                                   {"GRUPO", "A"},
                                   {"ASIGNATURA", "MAT"}});
  row(QStringLiteral("PROFASIG"), {{"CLAVE", "77"},
                                   {"TURNO", "D"},
                                   {"NIVEL", "ESO"},
                                   {"CURSO", "1"},
                                   {"GRUPO", "A"},
                                   {"ASIGNATURA", "LEN"}});
  d = DerechosDeUsuario(p.Raiz, p.Bases, QStringLiteral("profesor"));
  ASSERT_TRUE(d.grupo && d.asignatura);
  EXPECT_TRUE(d.grupo("D", "ESO", "1", "A"));
  EXPECT_FALSE(d.grupo("D", "ESO", "1", "B"));
  EXPECT_TRUE(d.asignatura("D", "ESO", "1", "A", "MAT"));
  EXPECT_FALSE(d.asignatura("D", "ESO", "1", "A", "LEN"));  // teacher 77's, not 7's
  EXPECT_FALSE(d.asignatura("D", "ESO", "1", "B", "MAT"));
  // A user without a teacher list or group list: every group and subject.
  d = DerechosDeUsuario(p.Raiz, p.Bases, QStringLiteral("JEFE"));
  EXPECT_TRUE(d.grupo("D", "ESO", "2", "C"));
  EXPECT_FALSE(d.asignatura);
  // A name without a row grades nothing.
  d = DerechosDeUsuario(p.Raiz, p.Bases, QStringLiteral("OTRO"));
  EXPECT_FALSE(d.grupo("D", "ESO", "1", "A"));
}

TEST_F(HojasNotas, ElDialogoEligeNivelCursoGrupoYEvaluacion) {
  create(QStringLiteral("NIVCUR"));
  for (const char* c : {"2", "1"}) row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", c}});
  row(QStringLiteral("NIVCUR"), {{"NIVEL", "BACH"}, {"CURSO", "1"}});
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  row(QStringLiteral("NIVELES"), {{"NIVELES", "BACH"}});
  for (auto [nivel, clave] : {std::pair{"ESO", "2"}, {"BACH", "3"}, {"ESO", "1"}, {"BACH", "1"}})
    row(QStringLiteral("EVALUACI"), {{"NIVEL", nivel}, {"CLAVE", clave}});
  TDM dm(&p.Bases);
  SharedSettings a;
  a.MargenSuperior = 15, a.MargenInferior = a.MargenIzquierdo = a.MargenDerecho = 10;
  TFormHojasNotas f(dm, p.Bases, a, nullptr);
  const auto items = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  };
  EXPECT_EQ(items(f.CBNiveles), (QStringList{"ESO", "BACH"}));
  EXPECT_FALSE(f.CBCurso->isEnabled());
  f.EditTurno->setText(QStringLiteral("D"));
  f.CBNiveles->setEditText(QStringLiteral("ESO"));
  EXPECT_TRUE(f.CBCurso->isEnabled());
  EXPECT_EQ(items(f.CBCurso), (QStringList{"1", "2"}));
  EXPECT_EQ(items(f.CBEvAct), (QStringList{"1", "2"}));
  f.CBCurso->setEditText(QStringLiteral("1"));
  EXPECT_EQ(items(f.CBGrupo), (QStringList{"A", "B"}));
  f.CBGrupo->setEditText(QStringLiteral("A"));
  f.CBEvAct->setEditText(QStringLiteral("1"));
  f.CBNota1->setChecked(true);
  f.EditNumAsigLin->setText(QStringLiteral("dos"));  // not a number: as many as fit
  const auto d = f.PrepararHojas();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Alumnos.size(), 30u);
  EXPECT_EQ(d->Plan.C, d->Plan.Cmax);
  EXPECT_EQ(d->Seleccion.EvaluacionActual, QStringLiteral("1"));
  // Typed texts longer than the selection keeps are cut where they are typed.
  f.CBNiveles->setEditText(QStringLiteral("BACHILLER"));
  EXPECT_EQ(f.CBNiveles->currentText(), QStringLiteral("BACHI"));

  // Cells too wide for one subject column: said, and nothing planned.
  a.AnchoMarco = 30;
  TFormHojasNotas ancha(dm, p.Bases, a, nullptr);
  ancha.EditTurno->setText(QStringLiteral("D"));
  ancha.CBNiveles->setEditText(QStringLiteral("ESO"));
  ancha.CBCurso->setEditText(QStringLiteral("1"));
  ancha.CBGrupo->setEditText(QStringLiteral("A"));
  ancha.CBNota1->setChecked(true);
  sink->messages.clear();
  EXPECT_FALSE(ancha.PrepararHojas());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Las notas no caben en la línea"));

  TFormLeerNotas leer(dm, p.Bases, nullptr);
  EXPECT_EQ(items(leer.CBEval), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(leer.DateTimePicker1->date(), QDate::currentDate());
  leer.CBEval->setEditText(QStringLiteral("2"));
  leer.BOKClick();
  EXPECT_EQ(leer.Evaluacion, QStringLiteral("2"));
  EXPECT_TRUE(leer.Clase.Nivel.isEmpty());  // no class named
  // The class of sheets printed without their whole group, chosen as on the sheet dialogs.
  leer.EditTurno->setText(QStringLiteral("D"));
  leer.CBNiveles->setEditText(QStringLiteral("ESO"));
  leer.CBCurso->setEditText(QStringLiteral("1"));
  EXPECT_EQ(items(leer.CBGrupo), (QStringList{"A", "B"}));
  leer.CBGrupo->setEditText(QStringLiteral("B"));
  leer.BOKClick();
  EXPECT_EQ(leer.Clase, (SheetSelection{"D", "ESO", "1", "B", {}, {}}));
  uitest::saveScreenshot(&leer, "lumio-leer-notas");
}

// A pupil who has left is not printed on the grades sheets, whose reading would refuse his line,
// nor brings there a column of a subject only he takes. The absence and photo sheets keep him:
// their reading makes the same list again to find the columns and the places.
TEST_F(HojasNotas, ElQueEsBajaNoSaleEnLasHojasDeNotas) {
  create(QStringLiteral("NIVCUR"));
  row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  row(QStringLiteral("EVALUACI"), {{"NIVEL", "ESO"}, {"CLAVE", "1"}});
  alumno(3001, QStringLiteral("C"), QStringLiteral("1"), false);
  alumno(3002, QStringLiteral("C"), QStringLiteral("1"), true, QStringLiteral("TRASL"));
  alumno(3003, QStringLiteral("C"), QStringLiteral("1"), false);
  TDM dm(&p.Bases);
  SharedSettings a;
  a.MargenSuperior = 15, a.MargenInferior = a.MargenIzquierdo = a.MargenDerecho = 10;
  TFormHojasNotas f(dm, p.Bases, a, nullptr);
  f.EditTurno->setText(QStringLiteral("D"));
  f.CBNiveles->setEditText(QStringLiteral("ESO"));
  f.CBCurso->setEditText(QStringLiteral("1"));
  f.CBGrupo->setEditText(QStringLiteral("C"));
  f.CBEvAct->setEditText(QStringLiteral("1"));
  f.CBNota1->setChecked(true);
  const auto d = f.PrepararHojas();
  ASSERT_TRUE(d);
  QStringList impresos;
  for (const PupilEntry& e : d->Alumnos) impresos << e.Expediente;
  EXPECT_EQ(impresos, (QStringList{"3001", "3003"}));
  ASSERT_EQ(d->Columnas.size(), 1u);
  // MAT, LEN, ING, then empty columns: no HIS (3), which only the pupil who left takes.
  EXPECT_EQ(d->Columnas[0], (std::vector<int>{0, 1, 2, -1, -1, -1}));

  ASSERT_TRUE(dm.LoadGroupPupils(true));  // as the absence and photo sheets load it
  EXPECT_EQ(dm.Alumnos.size(), 3u);
}

// Without a group every group of the course is printed, each on sheets of its own with its own
// numbering; page k of the run is planned sheet k, so a printer's page range picks sheets.
TEST_F(HojasNotas, SinGrupoCadaGrupoTieneSusHojasYSuNumeracion) {
  TDM dm(&p.Bases);
  OpcionesHojaNotas op = soloNotas();
  op.Pedidas = 2;
  op.ObsGenerales = true;
  const auto d = preparar(dm, op, QString());
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Alumnos.size(), 35u);  // group A, 30, and group B, 5
  const tav::report::Document doc = PaginasHojasNotas(d);
  // K = 12 with general observations: ⌊51 / 12⌋ = 4 columns, one subject sheet and one general
  // sheet per group.
  ASSERT_EQ(doc.pageCount(), 4);
  const QStringList esperados{"NOTAS PARA SCANNER  1/2 A", "NOTAS PARA SCANNER  2/2 A",
                              "NOTAS PARA SCANNER  1/2 B", "NOTAS PARA SCANNER  2/2 B"};
  for (int i = 0; i < doc.pageCount(); ++i) {
    const QStringList textos = doc.page(i).texts();
    const auto titulo = std::find_if(textos.begin(), textos.end(), [](const QString& t) {
      return t.startsWith(QStringLiteral("NOTAS PARA SCANNER"));
    });
    ASSERT_NE(titulo, textos.end());
    const QString grupo = textos.contains(QStringLiteral("TUR: D  NIV: ESO  CUR: 1  GRU: B"))
                              ? QStringLiteral("B")
                              : QStringLiteral("A");
    EXPECT_EQ(*titulo + " " + grupo, esperados[i]);
    EXPECT_EQ(textos.contains(QStringLiteral("Promoción")), i % 2 == 1) << i;
  }
  EXPECT_EQ(CabeceraDeHoja(*d, d->Plan.Hojas[3]).grupo, QStringLiteral("B"));
  EXPECT_TRUE(CabeceraDeHoja(*d, d->Plan.Hojas[3]).observacionesGenerales);
}
