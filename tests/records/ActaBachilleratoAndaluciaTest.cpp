// The Andalusian Bachillerato records on the school of EscuelaAndaluciaPrimaria.h: the rows as
// the records rewrite them, the final averages, the warnings, the signatures, and both records
// written to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "EscuelaAndaluciaPrimaria.h"
#include "InformeTestSupport.h"
#include "records/ActaBachillerato.h"
#include "records/ActaBachilleratoAndalucia.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"

namespace actastest {
namespace {

using namespace tav::records;
namespace rp = tav::report;

// Fixture that keeps the prepared data between steps: preparar fills datos and avisos from the
// school's tables, and acta hands both to a new record and builds it, collecting the build's
// messages in mensajes. Rows a test adds to the tables must therefore go in before either call,
// and changes to datos belong between preparar and the construction of the record.
class ActaBachilleratoAndaluciaTest : public EscuelaAndaluciaPrimaria {
 protected:
  // Prepares the work table of kind `tipo` (20: BACH 1 A, 21: BACH 2 A) and builds the record.
  std::unique_ptr<TActaBachilleratoAndalucia> acta(int tipo) {
    preparar(tipo);
    auto a = std::make_unique<TActaBachilleratoAndalucia>(p.Bases, datos, 2025, avisos);
    // Emptied for each build, so a test that builds several records sees in mensajes what the last
    // one said.
    mensajes.clear();
    a->ConstruirActa([this](const QString& m) { mensajes << m; });
    return a;
  }
  // Kept apart from acta because ASSERT needs a function returning void. A failed ASSERT leaves
  // this function only, and the caller goes on.
  void preparar(int tipo) {
    ResultadoPreparacion r =
        PrepararDatosActa(p.Bases, eleccionDe(tipo, "BACH", tipo == 20 ? "1" : "2"), datos);
    ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    avisos = r.avisos;
  }
  // Finds a pupil's row by EXPED. The reference points into the record's own rows, so the record
  // must outlive it.
  static const FilaActa& fila(TActaBachilleratoAndalucia& a, const QString& exped) {
    for (const FilaActa& f : a.Marco().Filas())
      if (f.value("EXPED") == exped) return f;
    // Static, so the reference returned for a missing pupil stays valid. ADD_FAILURE marks the
    // test as failed without returning, which a function with a result needs, and the caller then
    // compares against an empty row.
    static const FilaActa ninguna;
    ADD_FAILURE() << "sin fila " << exped.toStdString();
    return ninguna;
  }
  DatosActa datos;
  QStringList avisos, mensajes;
};

TEST_F(ActaBachilleratoAndaluciaTest, LasFilasDicenSiNoYXYSeCuentanLosQuePromocionan) {
  struct Caso {
    int tipo;
    const char *exped, *campo, *esperado;
  };
  // BACH 1 columns: LEN, MAT, REL (EST is taken by nobody). BACH 2: LEN, ING, HIS, FIL, MAT,
  // FIS, QUI, DIB, REL, EST; pending cells from 41.
  const Caso casos[] = {
      {20, "0101", "PROMO", "SI"},   {20, "0102", "PROMO", "NO"},
      {20, "0101", "JUNI3", ""},     {20, "0102", "JUNI3", "X"},  {20, "0102", "SEPT3", "X"},
      {20, "0102", "JUNI1", "3"}, {20, "0102", "SEPT1", "3"},
      {21, "0201", "PROMO", "SI"},   {21, "0203", "PROMO", "NO"},
      {21, "0202", "JUNI5", "X"},    {21, "0201", "JUNI9", "X"},  {21, "0202", "SEPT1", "5"},
      {21, "0203", "JUNI41", "3"},
  };
  std::unique_ptr<TActaBachilleratoAndalucia> a;
  int tipo = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.tipo).arg(c.exped, c.campo).toStdString());
    // Builds a record only when the kind changes; tipo starts at 0, so the first case builds one.
    // Keeping the cases grouped by kind saves rebuilding, as 13 cases need just two records.
    if (c.tipo != tipo) a = acta(tipo = c.tipo);
    EXPECT_EQ(fila(*a, c.exped).value(c.campo), QString::fromUtf8(c.esperado));
  }
  struct Cuenta {
    int tipo, alumnos, promocionan;
  };
  // Of the two pupils of the first course 0101 is promoted and 0102 is not; of the three of the
  // second, 0203 alone stays behind.
  for (const Cuenta& c : {Cuenta{20, 2, 1}, Cuenta{21, 3, 2}}) {
    auto b = acta(c.tipo);
    EXPECT_EQ(b->Alumnos(), c.alumnos);
    EXPECT_EQ(b->Promocionan(), c.promocionan);
    tablaComoImpresa(b->Marco());
    // Only the second course asks first for the previous course's average.
    EXPECT_EQ(mensajes, c.tipo == 21 ? QStringList{kAvisoNotaMediaAnterior} : QStringList{});
  }
}

// The averages of rows laid out by hand over the columns of BACH 2 (REL is column 9, EST 10).
// Each grade is worth its figure.
TEST_F(ActaBachilleratoAndaluciaTest, MediasConYSinReligion) {
  preparar(21);
  // The cases below place grades by position: index 8 here is JUNI9, the ninth entry of a list. If
  // the study plan changed order, the religion and study grades would land on other subjects, so
  // the test stops at once.
  ASSERT_EQ(datos.AsigActa.indexOf("REL"), 8);
  ASSERT_EQ(datos.AsigActa.indexOf("EST"), 9);
  MarcoActa m(p.Bases, datos, "ACTA", 2025);
  // P is the previous course's average, k the number of subjects behind it and Rp its religion
  // grade, 0 when there was none. con and sin are the averages expected with and without religion.
  struct Caso {
    const char* que;
    QStringList junio, septiembre;  // by column from 1
    const char* promo;
    double P, k, Rp;
    bool calculadas;
    double con, sin;
  };
  // Eight sevens add up to 56, religion is not taken, and the 9 is the study activity. The first
  // and last cases share this row and differ only in the proposal, so the last one shows that "NO"
  // alone prevents the averages.
  const QStringList ochoSiete{"7", "7", "7", "7", "7", "7", "7",
                              "7", "X", "9"};
  // The previous average weighs as many subjects as it was made of, religion included. Second
  // case: (6 x 9 + 5 + 6 + 6 + 6 + 9) / 14 = 6.14; taking out both religion grades leaves (86 - 9
  // - 8) / 12 = 5.75. With three graded subjects there is no average even though k is 9, so the
  // previous course does not help to reach the minimum of four.
  const Caso casos[] = {
      {"(6.5 x 10 + 56) / 18; the study activity never counts", ochoSiete, {}, "SI", 6.5, 10, 0,
       true, 6.72, 6.72},
      {"September above June; religion of both courses", {"3", "6", "6", "6", "X",
       "X", "X", "X", "9"}, {"5"}, "SI", 6, 9, 8, true, 6.14, 5.75},
      {"religion only last course", {"7", "7", "7", "7"}, {}, "SI", 6, 9, 8,
       true, 6.31, 6.17},
      {"religion only this course", {"7", "7", "7", "7", "X", "X", "X", "X",
       "9"}, {}, "SI", 5, 10, 0, true, 5.8, 5.57},
      {"June above September", {"6", "7", "7", "7"}, {"3"}, "SI", 0, 0, 0,
       true, 6.75, 6.75},
      {"not taken, exempt and validated are not graded", {"X", "Exe", "Cnv", "7", "7",
       "7", "7"}, {}, "SI", 0, 0, 0, true, 7, 7},
      {"a subject with no grade at all is not graded", {"", "7", "7", "7",
       "7"}, {}, "SI", 0, 0, 0, true, 7, 7},
      {"a half rounds up, once: 49 / 8", {"7", "6", "6", "6", "6", "6",
       "6", "6"}, {}, "SI", 0, 0, 0, true, 6.13, 6.13},
      {"three graded subjects are too few", {"7", "7", "7", "X"}, {}, "SI", 6, 9,
       0, false, 0, 0},
      {"not proposed for the degree", ochoSiete, {}, "NO", 6.5, 10, 0, false, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    FilaActa f{{"PROMO", c.promo}};
    // List position i goes to column i + 1, since cells are numbered from 1. Columns beyond the
    // end of a list get no cell at all in the row.
    for (int i = 0; i < c.junio.size(); ++i) f[QStringLiteral("JUNI%1").arg(i + 1)] = c.junio[i];
    for (int i = 0; i < c.septiembre.size(); ++i)
      f[QStringLiteral("SEPT%1").arg(i + 1)] = c.septiembre[i];
    const MediasBachillerato md = CalcularMedias(m, f, 20, c.P, c.k, c.Rp, kMediasAndalucia);
    EXPECT_EQ(md.calculadas, c.calculadas);
    // Without averages there is nothing more to compare; the zeros in those cases are fillers, not
    // expected results.
    if (!c.calculadas) continue;
    EXPECT_DOUBLE_EQ(md.conReligion, c.con);
    EXPECT_DOUBLE_EQ(md.sinReligion, c.sin);
  }

  // Columns 16 to 20 are not printed, and still count.
  DatosActa veinte = datos;
  // The loop starts from the old NumAsig, so the count is raised only afterwards, and AsigPuntua
  // is sized to match. All four grades lie in columns 17 to 20: (9 + 9 + 9 + 6) / 4 = 8.25, and
  // ignoring those columns would leave no grades to average.
  for (int i = veinte.NumAsig; i < 20; ++i) veinte.AsigActa << QStringLiteral("Z%1").arg(i);
  veinte.NumAsig = 20;
  veinte.AsigPuntua = QVector<bool>(20, true);
  MarcoActa m20(p.Bases, veinte, "ACTA", 2025);
  FilaActa f{{"PROMO", "SI"}, {"JUNI17", "9"}, {"JUNI18", "9"}, {"JUNI19", "9"},
             {"JUNI20", "6"}};
  EXPECT_DOUBLE_EQ(CalcularMedias(m20, f, 20, 0, 0, 0, kMediasAndalucia).conReligion, 8.25);
}

// A level whose scale is longer than any fixed table: a grade far down it is still worth its value.
TEST_F(ActaBachilleratoAndaluciaTest, UnaEscalaLargaValeEntera) {
  for (int i = 0; i < 240; ++i)
    row("NOTAS", {{"NIVEL", "BACH"}, {"TIPO", "2"}, {"NIVTIP", "BACH2"},
                  {"NIVTIPCLAV", QStringLiteral("BACH2%1").arg(i)},
                  {"CLAVE", QString::number(i)}, {"ABREVNOTA", QStringLiteral("A%1").arg(i)}});
  // MH joins the scale after the 240 filler grades, and all of them are in the table before the
  // data are prepared and the frame is built.
  notaValor("BACH", "M", "MH", 10, true);
  preparar(21);
  MarcoActa m(p.Bases, datos, "ACTA", 2025);
  // Guards the premise: on a short scale the checks below would pass without proving anything
  // about long ones.
  ASSERT_GT(m.Notas().notas().size(), 245);
  EXPECT_DOUBLE_EQ(m.ValorNota("MH"), 10);
  FilaActa f{{"PROMO", "SI"}};
  // Four grades are the fewest that give an average, here 40 / 4.
  for (int i = 1; i <= 4; ++i) f[QStringLiteral("JUNI%1").arg(i)] = "MH";
  EXPECT_DOUBLE_EQ(CalcularMedias(m, f, 20, 0, 0, 0, kMediasAndalucia).conReligion, 10);
}

TEST_F(ActaBachilleratoAndaluciaTest, LoQueNoTieneColumnaSeAvisaEnElActa) {
  struct Caso {
    int tipo, columnas;
    QStringList avisos;
  };
  // The first course has room for 18 subjects, the second for 15 and two pending ones. The 18 and
  // 15 cases fill the subject columns exactly and bring no notice about them; one more column
  // does. Sara's third pending subject is reported whatever the number of columns.
  const Caso casos[] = {
      {20, 18, {}},
      {20, 19, {"asignaturas sin columna (caben 18): Z18"}},
      {21, 15, {"Cruz Gil, Sara (0203): pendientes sin columna (caben 2): nº 3"}},
      {21, 17, {"asignaturas sin columna (caben 15): Z15, Z16",
                "Cruz Gil, Sara (0203): pendientes sin columna (caben 2): nº 3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.columnas);
    preparar(c.tipo);
    // Filler names carry the index from 0, so the first one without room is named after the
    // capacity: Z18 when 18 fit. The loop needs the old NumAsig, which is why it is updated after
    // it.
    for (int i = datos.NumAsig; i < c.columnas; ++i) datos.AsigActa << QStringLiteral("Z%1").arg(i);
    datos.NumAsig = c.columnas;
    datos.AsigPuntua = QVector<bool>(c.columnas, true);
    // No earlier notices are passed in, so Avisos() can be compared whole with what the build
    // itself reports.
    TActaBachilleratoAndalucia a(p.Bases, datos, 2025);
    a.ConstruirActa([](const QString&) {});
    EXPECT_EQ(a.Marco().Avisos(), c.avisos);
    if (!c.avisos.isEmpty()) {
      // The page's texts are joined with spaces so that a notice split over several texts can
      // still be found.
      EXPECT_TRUE(a.Marco().Paginas().pages.back().texts().join(" ").contains(c.avisos.last()));
    }
  }

  // A grade too wide for its cell even in the smallest letter is not cut silently.
  preparar(20);
  TActaBachilleratoAndalucia a(p.Bases, datos, 2025);
  // The rows exist once the record is constructed, and the long grade has to be in place before
  // ConstruirActa, whose notices are checked next.
  a.Marco().Filas()[0]["SEPT2"] = "Matrícula";
  a.ConstruirActa();
  EXPECT_EQ(a.Marco().Avisos(),
            QStringList{"calificaciones que no caben en su casilla: «Matrícula»"});
}

TEST_F(ActaBachilleratoAndaluciaTest, LasActasEnPdfLlevanSusCeldas) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    QStringList celdas;
  };
  // Grades print at 9 points, smaller when a mark ("Exe") would not fit its cell.
  const QHash<int, double> letraNotas{{20, 9}, {21, 6}};
  const QStringList cabecera{
      "BACHILLERATO", "R.D. 1178/1992, de 2 de Octubre y D. 126/1994, de 7 de Junio)"};
  const QStringList centro{"CURSO ACADÉMICO: 2025/2026", "GRUPO: A",
                           "MODALIDAD: Ciencias y Tecnología", "CENTRO: IES Averroes",
                           "LOCALIDAD: Córdoba", "DOMICILIO: Calle Mayor 1", "C.P.: 14001",
                           "PROVINCIA: Córdoba"};
  // Rosa and Juan print the averages of the first two cases of MediasConYSinReligion, with a
  // decimal comma. Sara is not proposed, so her row goes from "NO" straight to the texts below the
  // table.
  const Caso casos[] = {
      {20, cabecera + QStringList{"ACTA DE EVALUACIÓN FINAL DEL PRIMER CURSO"} + centro +
               QStringList{"Nº TOTAL DE ALUMNOS/AS: 2", "PROMOCIONAN: 1", "NO PROMOCIONAN: 1",
                           "RELACIÓN ALFABÉTICA DE ALUMNOS", "CALIFICACIÓN POR MATERIA",
                           "APELLIDOS Y NOMBRE", "LCL1", "MAT", "REL", "O", "E",
                           "1", "Díaz Eco, Pablo", "5", "6", "SI",
                           "2", "Esteban Fe, Lola", "3", "3", "5", "X", "X", "NO",
                           "MODIFICACIONES", "Vº Bº El/La Director/a", "El/La Tutor/a",
                           "Fdo: Luis Díaz", "Fdo:",
                           "X: No matriculado en esta asignatura",
                           "ACA: Aprobado curso anterior"}},
      {21, cabecera + QStringList{"ACTA DE EVALUACIÓN FINAL DEL SEGUNDO CURSO"} + centro +
               QStringList{"Nº TOTAL DE ALUMNOS/AS: 3",
                           "Nº TOTAL DE ALUMNOS/AS PROPUESTOS PARA LA EXPEDICIÓN DEL TÍTULO: 2",
                           "MEDIAS", "PENDIENTES", "LCL2AB", "ING", "HIS", "REL", "EST",
                           "A", "B", "Abad Cano, Rosa", "7", "X", "9", "SI", "6,72",
                           "6,72", "Bravo Díaz, Juan", "3", "5", "6", "9", "SI",
                           "6,14", "5,75", "Cruz Gil, Sara", "3", "3", "Exe", "NO",
                           "MODIFICACIONES", "Vº Bº El/La Director/a", "El/La Tutor/a",
                           "El Prof. de Lengua Castellana y Literatura",
                           "El Prof. de Lengua Castellana y Literatura", "Fdo: Luis Díaz",
                           "Fdo: Marta Gil", "Fdo: Pedro Sanz", "Fdo: Ana Ruiz",
                           "A: Contabilizando la Religión", "B: Sin contabilizar la Religión",
                           "X: No matriculado en esta asignatura",
                           "ACA: Aprobado curso anterior"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    auto a = acta(c.tipo);
    EXPECT_EQ(a->Marco().Informe().page.paper, rp::PaperSize::A4);
    EXPECT_EQ(a->Marco().Informe().page.orientation, rp::Orientation::Landscape);
    // The design is inspected here, not the printed pages: its elements still hold the names of
    // the cells, such as JUNI1, where the pages show grades.
    for (const rp::Element& e : a->Marco().Informe().detail->elements)
      if (e.text == "JUNI1" || e.text == "SEPT15") {
        EXPECT_EQ(e.font.size, letraNotas[c.tipo]);
      }
    const rp::Document doc = a->Marco().Paginas();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(texto, c.celdas));
    // The record code is cut to 4 characters on the first course, 6 on the second.
    EXPECT_FALSE(texto.contains(c.tipo == 20 ? "LCL1A" : "LCL2ABC"));
    // 297 by 210 is A4 landscape in millimetres, the paper and orientation checked above.
    EXPECT_EQ(Solapes(doc, 297, 210), QStringList{});
    GuardarActa(doc, QStringLiteral("acta_andalucia_%1").arg(c.tipo));
  }
}

TEST_F(ActaBachilleratoAndaluciaTest, LasFirmasQueNoCabenSiguenEnFilasNuevasSinPisarNada) {
  // Twenty-five more teachers of LEN in the group: with the director, the tutor and the two of
  // the school, 29 places, beyond the 24 the band is drawn for.
  for (int i = 10; i < 35; ++i) {
    // Numbers from 10 to 34 all have two digits, so the teachers sort the same as text and as
    // numbers.
    const QString clave = QStringLiteral("Q%1").arg(i);
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", QStringLiteral("Docente %1").arg(i)}});
    // The temporary byte array lives until the end of this statement, so the pointer is valid only
    // during the call.
    imparte(clave.toLatin1().constData(), "LEN", "BACH", "2");
  }
  auto a = acta(21);
  const rp::Report& informe = a->Marco().Informe();
  ASSERT_TRUE(informe.summary);
  double fondo = 0;
  // The lowest edge of any element must lie within the summary's height, so the band has to grow
  // with the added rows of signatures. The tiny margin absorbs floating-point rounding.
  for (const rp::Element& e : informe.summary->elements) fondo = std::max(fondo, e.rect.bottom());
  EXPECT_LE(fondo, informe.summary->height + 1e-6);
  const rp::Document doc = a->Marco().Paginas();
  // The signatures may run over to another page, so the texts of all pages are searched together.
  // Finding the first and the last added teacher shows that the list was not cut at either end.
  QString todo;
  for (const rp::Page& pagina : doc.pages) todo += pagina.texts().join("\n") + "\n";
  EXPECT_TRUE(informetest::enOrden(todo, {"Fdo: Docente 10", "Fdo: Docente 34"}));
  EXPECT_EQ(Solapes(doc, 297, 210), QStringList{});
}

// The column header prints on every page, also on one that holds only the summary.
TEST_F(ActaBachilleratoAndaluciaTest, LaCabeceraDeColumnasSaleEnCadaPagina) {
  // Fifty-two more pupils, 1000 to 1051, join the two of the group. Their shared surname serves as
  // the mark of a page that still holds rows.
  for (int i = 0; i < 52; ++i)
    alumno(QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0')), "A", "Zamora",
           QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), "Leo", {{"OPCION", "C"}},
           "BACH", "1");
  auto a = acta(20);
  const rp::Document doc = a->Marco().Paginas();
  ASSERT_GE(doc.pages.size(), 3u);
  for (const rp::Page& pagina : doc.pages)
    EXPECT_TRUE(pagina.texts().contains("RELACIÓN ALFABÉTICA DE ALUMNOS"));
  const QStringList ultima = doc.pages.back().texts();
  // The premise of the test: the number of pupils is tied to the row and page heights. If a change
  // of layout puts rows on the last page, adjust that number so the summary stands alone again.
  ASSERT_FALSE(ultima.join(" ").contains("Zamora")) << "the last page should hold the summary only";
  EXPECT_TRUE(ultima.contains("MODIFICACIONES"));
}

TEST_F(ActaBachilleratoAndaluciaTest, CadaTipoLlegaASuActaDesdeElDialogo) {
  for (int tipo : {20, 21}) {
    SCOPED_TRACE(tipo);
    EXPECT_TRUE(TieneActaImpresa(tipo));
    preparar(tipo);
    QStringList vistos;
    // Takes the path that picks the record from the kind in datos, instead of naming the class.
    // The local variable hides the fixture's acta method within this loop. The notice passed in
    // must come out on the last page.
    auto acta = ConstruirActaImpresa(p.Bases, datos, 2025, {"Sara: sin columna: FRA"}, 0,
                                     [&](const QString& m) { vistos << m; });
    ASSERT_TRUE(acta);
    EXPECT_TRUE(acta->Paginas().pages.back().texts().join(" ").contains("Sara: sin columna: FRA"));
    // The one message of the second course matches the warning about the previous average seen
    // when the record is built directly.
    EXPECT_EQ(vistos.size(), tipo == 21 ? 1 : 0);
  }
}

}  // namespace
}  // namespace actastest
