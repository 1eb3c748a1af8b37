// The primary record on the school of EscuelaAndaluciaPrimaria.h: its rows, its captions and
// their defaults (written only into the installation's copy of TEXTOS.INI), its warnings, and
// the record of each cycle written to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QPushButton>
#include <QTableWidget>

#include "EscuelaAndaluciaPrimaria.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/AjustesPrograma.h"
#include "core/IniFile.h"
#include "records/ActaPrimaria.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "records/TFormTextosActas.h"

namespace actastest {
namespace {

using namespace tav::records;
namespace rp = tav::report;

// Every test goes through the same two steps: preparar fills datos from the school's tables, then
// a record built on datos reads it. A test that needs unusual input changes datos between the two
// steps, as the one with twelve areas does.
class ActaPrimariaTest : public EscuelaAndaluciaPrimaria {
 protected:
  // Returns void because ASSERT_TRUE can only be used in such functions. A failed ASSERT_TRUE
  // leaves this helper alone, not the test that called it.
  void preparar(int tipo) {
    EleccionActa e = eleccionDe(tipo, "PRI", "4");
    // The choice goes in with no September evaluation, and the rows are checked through their JUNI
    // fields.
    e.EvalSeptiembre.clear();
    ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, datos);
    ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  }
  // The preparation's own warnings are not handed to the record, so whatever Avisos() holds here
  // comes from building it. The 2025 is the year the course starts and prints as "2025/2026".
  std::unique_ptr<TActaPrimaria> acta(int tipo) {
    preparar(tipo);
    auto a = std::make_unique<TActaPrimaria>(p.Bases, datos, 2025);
    a->ConstruirActa();
    return a;
  }
  QString programa() const { return p.PathPrograma + "TEXTOS.INI"; }
  QString copia() const {
    return tav::common::AjustesPrograma::de(p, tav::common::kTextosIni).copia();
  }
  // Each entry is one whole printed text, so contains() on the result matches a complete caption
  // and not a part of one. Expected strings must be written in full.
  static QStringList textos(const rp::Document& doc) {
    QStringList out;
    for (const rp::Page& pagina : doc.pages) out += pagina.texts();
    return out;
  }
  DatosActa datos;
};

TEST_F(ActaPrimariaTest, LasFilasLlevanPromocionYMedidasEnPalabras) {
  auto a = acta(23);
  // 0303 is the edge case: without a promotion decision its PROMO stays empty, and its measure
  // prints as the bare "9" where the other two get letters.
  struct Caso {
    const char *exped, *campo, *esperado;
  };
  // Areas: LEN, MAT, CMED.
  const Caso casos[] = {
      {"0301", "PROMO", "P."},    {"0302", "PROMO", "N.P."}, {"0303", "PROMO", ""},
      {"0301", "CONSEJO", "RE"},  {"0302", "CONSEJO", "AC"}, {"0303", "CONSEJO", "9"},
      {"0301", "JUNI1", "P.A."},  {"0301", "JUNI2", "N.M."}, {"0302", "JUNI2", ":::"},
      {"0302", "JUNI3", "N.M."},
  };
  // Indexed by EXPED so that the checks do not depend on the order of the rows.
  QHash<QString, FilaActa> filas;
  for (const FilaActa& f : a->Marco().Filas()) filas[f.value("EXPED")] = f;
  // Must come before the lookups: operator[] on this hash adds an empty row for a missing pupil,
  // and two rows with the same EXPED would have merged into one.
  ASSERT_EQ(filas.size(), 3);
  for (const Caso& c : casos)
    EXPECT_EQ(filas[c.exped].value(c.campo), QString::fromUtf8(c.esperado))
        << c.exped << " " << c.campo;
  EXPECT_EQ(a->Alumnos(), 3);
  // Only 0301 counts. The record in PDF prints the remainder, 3 - 1 = 2, as not promoted, so 0303
  // with its empty decision falls on that side together with 0302.
  EXPECT_EQ(a->Promocionan(), 1);
  tablaComoImpresa(a->Marco());
}

// The first print of a school that never had the record's texts prints the defaults and leaves
// them, with their "DEF" copies, where the texts editor finds them: in the installation's copy.
// The program folder's file is the installation's, shared and read-only: never written.
TEST_F(ActaPrimariaTest, LosTextosPorDefectoVanALaCopiaYNuncaAlFicheroDelPrograma) {
  {
    // The enclosing block ends this QFile, which flushes and closes it before the file is read
    // back below.
    QFile ini(programa());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section exists but holds only T2, so a single text comes from the program folder and the
    // rest need their defaults.
    ini.write("[ACTAESO]\r\nT1=ACTA DE EVALUACION FINAL\r\n"
              "[ACTAPRIMARIA]\r\nT2=Decreto 105/1992 de Andalucia\r\n");
  }
  QFile leido(programa());
  ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
  // The exact bytes are kept, so even a rewrite that changed only line ends or the order of keys
  // would show up in the later comparisons.
  const QByteArray enviado = leido.readAll();
  leido.close();

  const QStringList impresos = textos(acta(23)->Marco().Paginas());
  EXPECT_TRUE(impresos.contains("EDUCACIÓN PRIMARIA"));
  EXPECT_TRUE(impresos.contains("Decreto 105/1992 de Andalucia"));  // the shipped text
  EXPECT_TRUE(impresos.contains("ACTA DE EVALUACIÓN FINAL DEL SEGUNDO CICLO"));

  ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
  EXPECT_EQ(leido.readAll(), enviado);
  leido.close();
  const tav::core::IniFile escrito(copia());
  QStringList esperadas;
  // T2 is skipped because the program's file has it. T3 and T5 are the titles of the first and
  // third cycles, which type 23 does not use; its own is T4. That leaves 27 texts, each with its
  // DEF key: 54 keys.
  for (int n = 1; n <= 30; ++n)
    if (n != 2 && n != 3 && n != 5)
      esperadas << QStringLiteral("T%1").arg(n) << QStringLiteral("T%1DEF").arg(n);
  QStringList claves = escrito.snapshot().keys(kSeccionPrimaria);
  // Both lists are sorted as text, with T10 before T4, because the order of keys in the file is
  // not what is being tested.
  std::sort(claves.begin(), claves.end());
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(claves, esperadas);
  EXPECT_EQ(escrito.readString(kSeccionPrimaria, "T17DEF"), "D.P.");

  // Later prints read the school's texts back: one it changed, one it emptied.
  tav::common::AjustesPrograma a = tav::common::AjustesPrograma::de(p, tav::common::kTextosIni);
  a.writeString(kSeccionPrimaria, "T1", "EDUCACIÓN PRIMARIA EN ANDALUCÍA");
  // An empty text is a choice of the school, not a missing one: the next print must leave the
  // caption out and must not write the default over it.
  a.writeString(kSeccionPrimaria, "T16", "");
  const QStringList segunda = textos(acta(23)->Marco().Paginas());
  EXPECT_TRUE(segunda.contains("EDUCACIÓN PRIMARIA EN ANDALUCÍA"));
  // A caption before a value keeps its blank, though the file keeps none at the end of a text.
  EXPECT_TRUE(segunda.contains("CURSO ACADÉMICO: 2025/2026"));
  EXPECT_FALSE(segunda.contains("AREAS DE CONOCIMIENTO"));
  EXPECT_EQ(tav::core::IniFile(copia()).readString(kSeccionPrimaria, "T16"), "");
  ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
  EXPECT_EQ(leido.readAll(), enviado);
}

TEST_F(ActaPrimariaTest, SinFicheroDeTextosEnElProgramaNoSeCreaNinguno) {
  // Without this precondition the last check on the same path would say nothing about what the
  // print did.
  ASSERT_FALSE(QFile::exists(programa()));
  const QStringList impresos = textos(acta(22)->Marco().Paginas());
  EXPECT_TRUE(impresos.contains("ACTA DE EVALUACIÓN FINAL DEL PRIMER CICLO"));
  EXPECT_FALSE(QFile::exists(programa()));
  // The defaults still reach the copy; T3 is the title that type 22 uses.
  EXPECT_TRUE(tav::core::IniFile(copia()).valueExists(kSeccionPrimaria, "T3DEF"));
}

// What the first print wrote is what "Textos de actas" shows, each row with its factory value.
TEST_F(ActaPrimariaTest, ElEditorDeTextosEncuentraLosDelActaYSusValoresDeFabrica) {
  // The returned record is dropped at once. Building it is enough to write the texts that the
  // editor loads next.
  acta(24);
  auto f = formtest::mostrar(new TFormTextosActas(p));
  f->CargarTextos(kSeccionPrimaria);
  QTableWidget* g = f->SGTextos;
  // Grid rows count from 0 and texts from 1: row 0 is T1, row 4 is T5 (the title for type 24), row
  // 16 is T17 and row 29 is T30.
  EXPECT_EQ(g->item(0, 0)->text(), "EDUCACIÓN PRIMARIA");
  EXPECT_EQ(g->item(4, 0)->text(), "ACTA DE EVALUACIÓN FINAL DEL TERCER CICLO");
  EXPECT_EQ(g->item(29, 0)->text(), "El Tutor/a");
  g->item(16, 0)->setText("Decisión");
  // The button is pressed with the changed row as the current one, and that row gets its T17DEF
  // value back.
  g->setCurrentCell(16, 0);
  f->BDef->click();
  EXPECT_EQ(g->item(16, 0)->text(), "D.P.");
}

TEST_F(ActaPrimariaTest, SoloOnceAreasTienenColumnaYLaDuodecimaSeAvisa) {
  preparar(24);
  // The names carry the index from 0, so Z10 is the eleventh area, the last with a column, and Z11
  // is the twelfth.
  for (int i = datos.NumAsig; i < 12; ++i) datos.AsigActa << QStringLiteral("Z%1").arg(i);
  datos.NumAsig = 12;
  // NumAsig and AsigPuntua have to grow together with AsigActa, since they describe the same list
  // of areas.
  datos.AsigPuntua = QVector<bool>(12, true);
  TActaPrimaria a(p.Bases, datos, 2025);
  a.ConstruirActa();
  // The whole list is compared, so a second warning of any kind would fail too.
  EXPECT_EQ(a.Marco().Avisos(), QStringList{"áreas sin columna (caben 11): Z11"});
  const QStringList impresos = textos(a.Marco().Paginas());
  EXPECT_TRUE(impresos.contains("Z10"));
  EXPECT_FALSE(impresos.contains("Z11"));
}

TEST_F(ActaPrimariaTest, ElActaDeCadaCicloEnPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  const char* titulos[] = {"ACTA DE EVALUACIÓN FINAL DEL PRIMER CICLO",
                           "ACTA DE EVALUACIÓN FINAL DEL SEGUNDO CICLO",
                           "ACTA DE EVALUACIÓN FINAL DEL TERCER CICLO"};
  for (int tipo : {22, 23, 24}) {
    SCOPED_TRACE(tipo);
    EXPECT_TRUE(TieneActaImpresa(tipo));
    preparar(tipo);
    // Built through the function that picks the record from TipoActa, instead of naming the class
    // as the other tests do, with no warnings to print and an empty callback.
    auto acta = ConstruirActaImpresa(p.Bases, datos, 2025, {}, 0, {});
    ASSERT_TRUE(acta);
    EXPECT_EQ(acta->Informe().page.paper, rp::PaperSize::A4);
    EXPECT_EQ(acta->Informe().page.orientation, rp::Orientation::Landscape);
    const rp::Document doc = acta->Paginas();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(
        texto,
        {"EDUCACIÓN PRIMARIA",
         "Reales Decretos 1006/1.991 del 14 de Junio y 1344/1.991 del 6 de Septiembre)",
         titulos[tipo - 22], "CURSO ACADÉMICO: 2025/2026", "GRUPO: A",
         "CENTRO: IES Averroes", "LOCALIDAD: Córdoba", "DIRECCIÓN: Calle Mayor 1",
         "C.P.: 14001", "PROVINCIA: Córdoba", "Nº TOTAL DE ALUMNOS/AS: 3", "PROMOCIONAN: 1",
         "NO PROMOCIONAN: 2",
         "M.A.", "AREAS DE CONOCIMIENTO", "D.P.", "Nº", "APELLIDOS Y NOMBRE", "Lengua",
         "Matemáticas", "Conocimiento",
         "1", "Gómez Luna, Hugo", "RE", "P.A.", "N.M.", "P.A.", "P.",
         "2", "Hierro Sol, Inés", "AC", "N.M.", ":::", "N.M.", "N.P.",
         "3", "Iglesias Mar, Jon", "9", "P.A.",
         "ENMIENDAS", "de", "de", "Vº Bº El Director", "El Tutor/a", "Fdo: Luis Díaz",
         "Fdo: Marta Gil", "P.A. = Progresa Adecuadamente", "N.M. = Necesita Mejorar",
         "M.A. = Medidas Adoptadas", "D.P. = Decisión sobre la Promoción",
         "(RE = Refuerzo educativo/AC = Adaptación Curricular)",
         "(P = Promociona / NP = No Promociona)"}));
    // The other cycles' titles are neither printed nor asked for.
    for (int otro : {22, 23, 24})
      if (otro != tipo) {
        EXPECT_FALSE(texto.contains(titulos[otro - 22]));
      }
    // This can only be checked on the first turn of the loop: types 23 and 24 later add T4 and T5
    // to the same copy. Changing the order of the types would break it.
    if (tipo == 22) {
      for (const char* otra : {"T4", "T5", "T4DEF", "T5DEF"})
        EXPECT_FALSE(tav::core::IniFile(copia()).valueExists(kSeccionPrimaria, otra)) << otra;
    }
    EXPECT_FALSE(texto.contains("Prof."));  // no teachers' signatures
    // 297 x 210 is landscape A4 in millimetres, the paper checked above.
    EXPECT_EQ(Solapes(doc, 297, 210), QStringList{});
    GuardarActa(doc, QStringLiteral("acta_primaria_%1").arg(tipo));
  }
}

TEST_F(ActaPrimariaTest, LaCabeceraDeColumnasSaleEnCadaPagina) {
  // Zero padding gives EXPED 3000 to 3059, clear of the school's own 0301 to 0303. The level and
  // course match those chosen in preparar, so the pupils enter the record.
  for (int i = 0; i < 60; ++i)
    alumno(QStringLiteral("3%1").arg(i, 3, 10, QLatin1Char('0')), "A", "Zamora",
           QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), "Leo", {}, "PRI", "4");
  const rp::Document doc = acta(22)->Marco().Paginas();
  // With a single page the loop below would pass without showing that the header repeats.
  ASSERT_GE(doc.pages.size(), 2u);
  for (const rp::Page& pagina : doc.pages)
    EXPECT_TRUE(pagina.texts().contains("APELLIDOS Y NOMBRE"));
}

}  // namespace
}  // namespace actastest
