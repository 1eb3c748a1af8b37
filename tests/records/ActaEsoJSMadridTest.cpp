// The Madrid ESO records of June and September on the school of EscuelaMadrid.h: the column plan
// of the first to third course, the results and statistics, the print table, the fixed columns of
// the fourth course, and both records printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaMadrid.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "records/ActaEsoJSMadrid.h"
#include "records/ActasImpresas.h"
#include "records/TActa.h"
#include "records/TablaActa.h"

namespace actastest {
namespace {

using namespace tav::records;
namespace rp = tav::report;

// Matching ignores case and the spaces around an entry, but takes whole codes: ING is not found in
// INGL,FRAN. An empty code is not in the list even where two commas leave an empty entry between
// them.
TEST(EnLista, CodigosDeUnaListaSeparadaPorComas) {
  struct Caso {
    const char *codigo, *lista;
    bool esta;
  } casos[] = {
      {"INGL", "INGL,FRAN", true},  {"fran", "ingl,FRAN", true}, {"FRAN", "INGL, FRAN", true},
      {"INGL", "INGL ,FRAN", true}, {"ING", "INGL,FRAN", false}, {"INGL", "", false},
      {"", "INGL,,FRAN", false},    {"ALE", " ALE ", true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EnLista(c.codigo, c.lista), c.esta) << c.codigo << " " << c.lista;
}

// The plan keeps the record's order for subjects in neither list, puts the language column after
// the sixth of them, or after the last if there are fewer, and closes with the optional one. Both
// group columns stand even when the lists are empty or no other subject is left.
TEST(PlanColumnasMadrid, SeisAsignaturasElIdiomaLasDemasYLaOptativa) {
  const auto asignaturas = [](int n, const char* prefijo = "A") {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << QStringLiteral("%1%2").arg(prefijo).arg(i);
    return out;
  };
  // The third case shows that list entries leave the plan as columns of their own: INGL, FRAN and
  // IME go, and LEN, MAT and GEO stay in order. The last starts from twenty subjects: A18 to A20
  // are dropped and the plan has 17 + 2 = 19 columns.
  struct Caso {
    const char* que;
    QStringList asig;
    QString idiomas, optativas;
    QStringList plan;
  } casos[] = {
      {"listas vacías",
       asignaturas(8),
       "",
       "",
       {"A1", "A2", "A3", "A4", "A5", "A6", kLenguaExt, "A7", "A8", kOptativa}},
      {"cuatro asignaturas",
       asignaturas(4),
       "",
       "",
       {"A1", "A2", "A3", "A4", kLenguaExt, kOptativa}},
      {"idiomas y optativas entre ellas",
       {"LEN", "INGL", "MAT", "IME", "FRAN", "GEO"},
       "ingl, fran",
       "IME",
       {"LEN", "MAT", "GEO", kLenguaExt, kOptativa}},
      {"ninguna asignatura propia", {"INGL", "IME"}, "INGL", "IME", {kLenguaExt, kOptativa}},
      {"las columnas 18 en adelante no cuentan", asignaturas(20), "", "",
       QStringList{"A1", "A2", "A3", "A4", "A5", "A6", kLenguaExt} + asignaturas(17).mid(6) +
           QStringList{kOptativa}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The data is filled by hand, so NumAsig has to be set to the length of AsigActa along with
    // it.
    DatosActa d;
    d.AsigActa = c.asig;
    d.NumAsig = int(c.asig.size());
    d.Listas.Idiomas = c.idiomas;
    d.Listas.Optativas = c.optativas;
    EXPECT_EQ(PlanColumnasMadrid(d), c.plan);
  }
}

// The two group columns count towards the 14 places, so twelve ordinary subjects are the limit.
// With thirteen the plan has 15 columns and the message names A13, not the optional column that
// closes the plan: the group columns keep their places and the last subjects give way.
TEST(PlanColumnasMadrid, MasColumnasQueSitioSeRechazaNombrandoLasQueNoCaben) {
  struct Caso {
    // With 17 subjects the plan has 19 columns, five too many, so A13 to A17 are named.
    int asignaturas;
    QString noCaben;  // empty: it fits
  } casos[] = {
      {11, ""}, {12, ""}, {13, "A13"}, {15, "A13, A14, A15"}, {17, "A13, A14, A15, A16, A17"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.asignaturas);
    DatosActa d;
    for (int i = 1; i <= c.asignaturas; ++i) d.AsigActa << QStringLiteral("A%1").arg(i);
    d.NumAsig = c.asignaturas;
    const QString mensaje = PlanQueNoCabe(PlanColumnasMadrid(d));
    if (c.noCaben.isEmpty()) {
      EXPECT_TRUE(mensaje.isEmpty()) << mensaje.toStdString();
    } else {
      // The full stop closes the expected list, so a message that named further subjects after
      // these would not match.
      EXPECT_TRUE(mensaje.contains("no caben " + c.noCaben + ".")) << mensaje.toStdString();
      EXPECT_TRUE(mensaje.contains("sitio para 14 columnas")) << mensaje.toStdString();
    }
  }
}

// Builds Madrid records from the school's data and reads them back in two ways: through the print
// table that the record writes, and through the report's bands, where an element is found by its
// position.
class ActaMadridTest : public EscuelaMadrid {
 protected:
  // The record of kind `tipo` as the dialog builds it; `mensajes` receives its notices.
  std::unique_ptr<MarcoActa> imprimir(const DatosActa& d, int areas = 0) {
    // The last argument is the channel for notices meant for the user. They pile up in mensajes
    // from one call to the next, apart from the warnings that the record itself carries and
    // returns through Avisos().
    return ConstruirActaImpresa(p.Bases, d, 2025, avisos, areas,
                                [this](const QString& m) { mensajes << m; });
  }
  // Rows are keyed by the trimmed name, so two pupils with the same name would leave one entry.
  // Looking up an absent name gives an empty row, not a failure.
  QMap<QString, QVariantMap> tablaImpresion() const {
    QMap<QString, QVariantMap> out;
    for (const QVariantMap& r : rows("TEMPACTAB", FolderKind::Workstation))
      out[r.value("NOMBREC").toString().trimmed()] = r;
    return out;
  }
  // Each printed column takes three consecutive fields: subject code, first grade, second grade.
  // Column c uses CAMP 3c - 2, 3c - 1 and 3c, so the third column is in CAMP7 to CAMP9.
  static QString campo(const QVariantMap& r, int n) {
    return r.value(QStringLiteral("CAMP%1").arg(n)).toString().trimmed();
  }
  // The text of the element of `banda` at that place, or "(nada)".
  static QString en(const std::optional<rp::Band>& banda, double top, double left) {
    // Positions are compared with a small tolerance because they are floating point. The first
    // element that matches is returned, and its text may be empty, which is a different answer
    // from finding no element there.
    for (const rp::Element& e : banda->elements)
      if (qAbs(e.rect.top() - top) < 1e-6 && qAbs(e.rect.left() - left) < 1e-6) return e.text;
    return QStringLiteral("(nada)");
  }
  // Notices received by the callback of imprimir. A test that counts them over several records has
  // to clear the list before each one.
  QStringList mensajes;
};

// Follows three pupils through the whole calculation: the plan, the statistics, the rows of the
// print table and the warnings. ConstruirActa has to run first, since all of these are read from
// its results.
TEST_F(ActaMadridTest, ResultadosEstadisticaYConsejoDeSegundo) {
  TActa123EsoJSMadrid acta(p.Bases, preparar(30, "2"), 2025);
  acta.ConstruirActa(0, {});
  EXPECT_EQ(acta.ColumnasActa(), (QStringList{"LEN", "MAT", "GEO", "REL", kLenguaExt, kOptativa}));
  const EstadisticaMadrid& e = acta.Estadistica();
  // The index of porSuspensos is the number of failed subjects: two pupils with one and one pupil
  // with two give 0, 2, 1. Ana's MAT, 3 in June and 5 in September, is not among her failures.
  EXPECT_EQ(e.alumnos, 3);
  EXPECT_EQ(e.bajas, 0);
  // Ana fails GEO; Bruno LEN and MAT; Carla GEO (NP, then "Z"), her MAT never graded is no
  // fail.
  EXPECT_EQ(e.porSuspensos, (std::array<int, 5>{0, 2, 1, 0, 0}));
  // The three results exclude each other and add up to the three pupils; promotion by law is not
  // included in promocionan. The number of failures alone does not decide: Ana and Carla fail one
  // each, yet only Ana is promoted.
  EXPECT_EQ(e.promocionan, 1);
  EXPECT_EQ(e.promocionanPorLey, 1);
  EXPECT_EQ(e.noPromocionan, 1);
  // Bands per column: LEN June 3, 5, 5; GEO June 3, 5, NP, September 3 and "Z" (no number);
  // INGL 7,5 and 5; IME 10.
  EXPECT_EQ(e.junio[0], (std::array<int, 5>{1, 2, 0, 0, 0}));
  // The outer index is the subject's place in the record, not its printed column: GEO is the third
  // column of the plan but has index 6 here.
  EXPECT_EQ(e.septiembre[0], (std::array<int, 5>{1, 0, 0, 0, 0}));
  // The NP of June falls in the lowest band with the 3, which makes two there, whereas the "Z" of
  // September is in no band at all.
  EXPECT_EQ(e.junio[6], (std::array<int, 5>{2, 1, 0, 0, 0}));
  EXPECT_EQ(e.septiembre[6], (std::array<int, 5>{1, 0, 0, 0, 0}));
  // A 5 belongs to the second band and 7,5 to the fourth. Bruno's INGL is counted here although
  // his language cell prints FRAN.
  EXPECT_EQ(e.junio[2], (std::array<int, 5>{0, 1, 0, 1, 0}));
  EXPECT_EQ(e.junio[4], (std::array<int, 5>{0, 0, 0, 0, 1}));

  // The rows were written to the workstation's table by ConstruirActa, so this reading has to come
  // after it.
  const auto filas = tablaImpresion();
  ASSERT_EQ(filas.size(), 3);
  const QVariantMap ana = filas.value("Arco Bel, Ana"), bruno = filas.value("Cano Diez, Bruno"),
                    carla = filas.value("Durán Paz, Carla");
  struct Caso {
    const char* que;
    QVariantMap fila;
    QString promo, consejo;
    // A subject taken but never graded still prints its code with two blank grades, as Carla's MAT
    // does, while a column with nothing for the pupil leaves all three cells blank. The code in
    // the cell can differ from the column's own: LEN prints as LCL.
    QStringList celdas;  // CAMP1.. CAMP18: LEN, MAT, GEO, REL, LENGUA EXT, OPTATIVA
  } casos[] = {
      {"Ana",
       ana,
       "SI",
       "1",
       {"LCL", "5", "", "MAT", "3", "5", "GEO", "3", "3", "REL", "5", "", "INGL", "7,5", "", "IME",
        "10", ""}},
      // Two languages: the later one shows.
      {"Bruno",
       bruno,
       "SI-Ley",
       "2",
       {"LCL", "3", "3", "MAT", "3", "3", "GEO", "5", "", "", "", "", "FRAN", "5", "", "TAM", "5",
        ""}},
      {"Carla",
       carla,
       "NO",
       "X",
       {"LCL", "5", "", "MAT", "", "", "GEO", "NP", "Z", "", "", "", "", "", "", "", "", ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    EXPECT_EQ(c.fila.value("PROMO").toString().trimmed(), c.promo);
    EXPECT_EQ(c.fila.value("CONSEJO").toString().trimmed(), c.consejo);
    // The cells count from 0 and the CAMP fields from 1, hence n - 1.
    for (int n = 1; n <= c.celdas.size(); ++n) EXPECT_EQ(campo(c.fila, n), c.celdas[n - 1]) << n;
  }
  // Nothing dropped or counted as failed goes unsaid.
  const QString avisosActa = acta.Marco().Avisos().join("\n");
  // Each warning accounts for something that the printed page alone would not reveal: the language
  // left out, the ungraded subject that is not a failure, and the grade without a number that is
  // missing from the bands.
  EXPECT_TRUE(avisosActa.contains("una sola columna para INGL y FRAN; se imprime FRAN"));
  EXPECT_TRUE(avisosActa.contains("sin calificar, no se cuenta como suspensa: Durán Paz, Carla"));
  EXPECT_TRUE(avisosActa.contains("«Z» (Durán Paz, Carla (0103), GEO)"))
      << avisosActa.toStdString();
  EXPECT_TRUE(avisosActa.contains("calificaciones sin número, que la estadística no cuenta: «Z»"))
      << avisosActa.toStdString();
}

// The three kinds are prepared with the same data of course 2, so the counts stay the same and the
// differences between cases come from the kind of record alone.
TEST_F(ActaMadridTest, LaCasillaT20BDaCeroYSeAvisaEnSegundoYTercero) {
  struct Caso {
    int tipo;
    // For kind 29 the empty strings mean that the elements exist with no text; a missing element
    // would read "(nada)" and fail.
    QString curso, titulo, nota;
    bool aviso;
  } casos[] = {{29, "PRIMERO", "", "", false},
               {30, "SEGUNDO", "Cuarta", "Nota de segundo", true},
               {31, "TERCERO", "Cuarta", "Nota de segundo", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // The number of notices is checked exactly, so those of the previous kind must not remain.
    mensajes.clear();
    const auto m = imprimir(preparar(c.tipo, "2"));
    ASSERT_TRUE(m);
    const rp::Report& r = m->Informe();
    EXPECT_EQ(en(r.title, 1, 120), c.curso);
    EXPECT_EQ(en(r.title, 30, 120), c.titulo);
    EXPECT_EQ(en(r.title, 47, 120), "0");
    EXPECT_EQ(en(r.title, 47, 90), "1");  // Bruno, with two failed subjects
    EXPECT_EQ(en(r.summary, 0, 0), c.nota);
    EXPECT_EQ(mensajes.size(), c.aviso ? 1 : 0);
    if (c.aviso) {
      EXPECT_TRUE(mensajes.value(0).contains("«Cuarta» se imprime siempre con 0"));
    }
  }
}

// A refused record is still returned as an object, so a null check is not enough: the caller has
// to look at Rechazo(). The refusal comes before any writing, which is why neither the print table
// nor a detail band exists afterwards.
TEST_F(ActaMadridTest, UnPlanQueNoCabeSeRechazaSinEscribirNiImprimirNada) {
  DatosActa d = preparar(30, "2");
  // Without lists the languages and optional subjects become ordinary columns: the school's eight
  // and the five added here make thirteen, one more than fits beside the two group columns.
  d.Listas = {};
  for (int i = 1; i <= 5; ++i) d.AsigActa << QStringLiteral("OTRA%1").arg(i);
  // AsigPuntua runs parallel to AsigActa, so it has to grow with it.
  d.AsigPuntua.resize(d.AsigActa.size());
  d.NumAsig = int(d.AsigActa.size());  // 13 subjects of their own: 15 columns
  const auto m = imprimir(d);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Rechazo().contains("no caben OTRA5.")) << m->Rechazo().toStdString();
  EXPECT_FALSE(QFile::exists(path("TEMPACTAB", FolderKind::Workstation)));
  EXPECT_FALSE(m->Informe().detail.has_value());
}

// The same refusal seen from the dialog: pressing print has to show one message and leave no print
// table behind.
TEST_F(ActaMadridTest, ElDialogoMuestraElRechazoYNoImprimeNada) {
  // Nine more subjects of Ana's own: thirteen plain subjects and the two group columns.
  for (int i = 1; i <= 9; ++i) {
    const QString cod = QStringLiteral("S%1").arg(i);
    // Numbered 9 to 17, the new subjects come after the eight that the school already has, which
    // makes S9 the last and the one that finds no place.
    asignatura("ESO2", cod, 8 + i);
    // One pupil taking a subject is enough to bring it into the record.
    row("ALUMASG", {{"EXPED", "0101"}, {"ASIG", cod}});
  }
  create("NIVELES");
  create("NIVCUR");
  row("NIVELES", {{"NIVELES", "ESO"}});
  row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}, {"NIVCURSO", "ESO  2"}});
  auto f = formtest::mostrar(new TActa(p));
  f->ComboBoxTipo->setCurrentIndex(29);  // kind 30
  // Setting the index from code does not emit activated, which Qt reserves for a choice by the
  // user, so the signal is sent by hand to make the dialog react to the kind.
  emit f->ComboBoxTipo->activated(29);
  f->TurnoEdit->setText("D");
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("2");
  f->GrupoBoxEdit->setCurrentText("A");
  f->DBLookUpEvalJunio->setCurrentText("Final");
  f->DBLookUpEvalSeptiembre->setCurrentText("Extraordinaria");
  // These lists take four subjects out of the ordinary columns. Left are LEN, MAT, GEO, REL and
  // the nine new ones, and the two group columns bring the plan to the 15 of the message.
  f->IdiomasEdit->setText("INGL,FRAN");
  f->OptativasEdit->setText("IME,TAM");
  f->BotonImprimir->click();
  ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
  EXPECT_TRUE(messages()[0].contains("necesita 15: no caben S9.")) << messages()[0].toStdString();
  EXPECT_FALSE(QFile::exists(path("TEMPACTAB", FolderKind::Workstation)));
}

// There are two separate limits. Subjects beyond the seventeenth are dropped with a warning, while
// a plan of more than 14 columns is refused. Here the optional subjects share a single column, so
// the plan is short and only the first limit applies.
TEST_F(ActaMadridTest, LasAsignaturasMasAllaDeLaDiecisieteSeAvisan) {
  DatosActa d = preparar(30, "2");
  for (int i = 1; i <= 10; ++i) d.AsigActa << QStringLiteral("OPT%1").arg(i);
  d.AsigPuntua.resize(d.AsigActa.size());
  d.NumAsig = int(d.AsigActa.size());  // 18 columns; the extra ones all optional subjects
  // OPT10 is the eighteenth subject, 8 + 10. The added codes have to be in the list, or they would
  // take columns of their own and the record would be refused instead.
  d.Listas.Optativas += ",OPT1,OPT2,OPT3,OPT4,OPT5,OPT6,OPT7,OPT8,OPT9,OPT10";
  const auto m = imprimir(d);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Rechazo().isEmpty());
  // Avisos() is a list, so this compares a whole warning and not a fragment: OPT10 has to be the
  // only subject named.
  EXPECT_TRUE(m->Avisos().contains("asignaturas sin columna (caben 17): OPT10"))
      << m->Avisos().join("\n").toStdString();
}

// The rows that matter are numbers 206 to 210 of the table, so a reading that stopped at around
// two hundred would find none of them.
TEST_F(ActaMadridTest, UnaEscalaDeMasDeDoscientasUnaNotasSeLeeEntera) {
  // 205 rows of grade kind 2 before those of kind 1 that the record reads.
  create("NOTAS");
  for (int i = 0; i < 205; ++i) nota("2", "A", "Alto", true);
  // Each entry is the key, the text that is printed and whether it passes. Key and text may
  // differ, as in 7 and 7,5.
  for (const auto& [clave, abrev, aprobada] : {std::tuple{"1", "3", false},
                                               {"5", "5", true},
                                               {"7", "7,5", true},
                                               {"9", "10", true},
                                               {"N", "NP", false}})
    nota("1", clave, abrev, aprobada);
  TActa123EsoJSMadrid acta(p.Bases, preparar(30, "2"), 2025);
  acta.ConstruirActa(0, {});
  // As with the short scale: Ana passes MAT in September, LEN 5 and INGL 7,5 pass.
  EXPECT_EQ(acta.Estadistica().porSuspensos, (std::array<int, 5>{0, 2, 1, 0, 0}));
  // A grade that the scale lacks is quoted in a warning, as happens with "Z", so a «5» here would
  // mean that the rows of kind 1 were not reached.
  EXPECT_FALSE(acta.Marco().Avisos().join(" ").contains("«5»"));
}

// The signature grid and the table of optional subjects both outgrow their usual room at once, so
// the summary band has to grow and keep each below what precedes it.
TEST_F(ActaMadridTest, VeintitresProfesoresFirmanSinMontarseYLaBandaCrece) {
  for (const char* t : {"PROFESOR", "PROFASIG"}) create(QString::fromLatin1(t));
  for (int i = 1; i <= 23; ++i) {
    // Padded to two digits, P01 to P23, so that the keys sort in numerical order.
    const QString clave = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", QStringLiteral("Profe %1").arg(i)}});
    // All 23 teach the same subject to the same group, so the number of signatures grows without
    // any more columns in the record.
    row("PROFASIG", {{"CLAVE", clave},
                     {"ASIGNATURA", "GEO"},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", "2"},
                     {"GRUPO", "A"}});
  }
  // Seven optional subjects: two rows more than the table draws.
  for (const int tipo : {30, 32}) {
    SCOPED_TRACE(tipo);
    ListasAsignaturas l = listas();
    l.Optativas = "LEN,MAT,INGL,FRAN,IME,TAM,GEO";
    const auto m = imprimir(preparar(tipo, tipo == 30 ? "2" : "4", l));
    ASSERT_TRUE(m);
    const rp::Band& b = *m->Informe().summary;
    // Below the texts at the top, nothing that starts at the same left runs into another.
    std::vector<QRectF> cajas;
    for (const rp::Element& e : b.elements) {
      // Empty elements and those that start in the first 15 units are left out of the comparison.
      if (e.text.isEmpty() || e.rect.top() < 15) continue;
      // An element below the band's declared height would show that the band had not grown enough.
      EXPECT_LE(e.rect.bottom(), b.height + 1e-6) << e.text.toStdString();
      // Each box is compared with the earlier ones that share its left edge. Boxes that only touch
      // are accepted: 20 to 25 and 25 to 30 pass, 20 to 26 and 25 to 30 do not.
      for (const QRectF& otra : cajas)
        EXPECT_FALSE(qAbs(otra.left() - e.rect.left()) < 1e-6 &&
                     otra.top() < e.rect.bottom() - 1e-6 && e.rect.top() < otra.bottom() - 1e-6)
            << e.text.toStdString() << " / " << otra.top() << "," << otra.left();
      // Added after the comparison, so that a box is not measured against itself.
      cajas.push_back(e.rect);
    }
    if (tipo == 30) {
      const QString texto = informetest::textoPdf(m->Paginas());
      EXPECT_TRUE(texto.contains("Fdo.: Profe 23")) << texto.toStdString();
    }
  }
}

// The fourth course has eleven fixed columns in place of a plan: three core subjects, two further
// ones, language, mathematics, ETIC, RELI and two optional subjects. The core places fill in
// order, so a subject can land under another one's title.
TEST_F(ActaMadridTest, CuartoColumnasFijasResultadosYLoQueNoCabe) {
  TActa4EsoJSMadrid acta(p.Bases, preparar(32, "4"), 2025);
  acta.ConstruirActa(0, {});
  const EstadisticaMadrid& e = acta.Estadistica();
  EXPECT_EQ(e.alumnos, 4);
  // Gala fails nothing, Fran fails one and is promoted, and Dora and Emilio fail two and are not.
  // The pairs are split by whether they are exactly language and mathematics.
  EXPECT_EQ(e.porSuspensos[0], 1);
  EXPECT_EQ(e.unoPromocionan, 1);
  EXPECT_EQ(e.unoNoPromocionan, 0);
  EXPECT_EQ(e.dosPromocionan, 0);
  EXPECT_EQ(e.dosLenguaMatematicas, 1);  // Dora: LEN and MATB
  EXPECT_EQ(e.dosOtras, 1);              // Emilio: LEN and GEO
  EXPECT_EQ(e.promocionan, 2);
  EXPECT_EQ(e.noPromocionan, 2);

  // The fixed columns of each pupil's row: the subject cell of each column (CAMP 3c - 2).
  const auto filas = tablaImpresion();
  struct Caso {
    QString nombre, consejo;
    QStringList asignaturas;  // columns 1 to 11
  } casos[] = {
      // TECN, a third core subject, ends among the other subjects; HIS finds no column.
      {"Abad Cruz, Dora",
       "",
       {"LEN", "TECN", "GEO", "FIQU", "BYG", "INGL", "MATB", "ETIC", "", "IME", ""}},
      {"Blanco Gil, Emilio",
       "",
       {"LEN", "GEO", "", "FIQU", "BYG", "INGL", "MATB", "", "RELI", "IME", ""}},
      {"Calvo Ruiz, Fran",
       "2",
       {"LEN", "", "", "FIQU", "BYG", "INGL", "MATB", "ETIC", "", "IME", ""}},
      {"Díaz Mar, Gala",
       "1",
       {"LEN", "", "", "FIQU", "BYG", "INGL", "MATB", "ETIC", "", "IME", ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre.toStdString());
    const QVariantMap f = filas.value(c.nombre);
    // A name missing from the table gives an empty row; stopping here tells that apart from a row
    // with wrong cells.
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.value("CONSEJO").toString().trimmed(), c.consejo);
    QStringList celdas;
    // Reads CAMP1, CAMP4 and so on up to CAMP31, skipping the two grades of each column.
    for (int col = 1; col <= 11; ++col) celdas << campo(f, 3 * col - 2);
    EXPECT_EQ(celdas, c.asignaturas);
  }
  // Column 7 is mathematics, so its June grade is in field 3 x 7 - 1 = 20.
  EXPECT_EQ(campo(filas.value("Abad Cruz, Dora"), 20), "3");  // MATB in June
  EXPECT_TRUE(acta.Marco().Avisos().join("\n").contains(
      "Abad Cruz, Dora (0201): asignaturas sin columna en el acta: HIS"))
      << acta.Marco().Avisos().join("\n").toStdString();
  // Her TECN and GEO print under the titles GEO and HIS: the record says so.
  EXPECT_TRUE(acta.Marco().Avisos().contains(
      "Abad Cruz, Dora (0201): la nota de TECN se imprime en la columna de GEO"));
  EXPECT_TRUE(acta.Marco().Avisos().contains(
      "Abad Cruz, Dora (0201): la nota de GEO se imprime en la columna de HIS"));
}

TEST_F(ActaMadridTest, SinAlumnosSeImprimenElTituloYElResumenSinCabecera) {
  for (const auto& [tipo, curso] : {std::pair{30, "2"}, {32, "4"}}) {
    SCOPED_TRACE(tipo);
    const DatosActa d = preparar(tipo, curso);
    // The order matters: preparar comes before this, and imprimir after it reads the table as it
    // was left here.
    CrearTablaActa(p.Bases, Disposicion::General);  // the work table left without rows
    const auto m = imprimir(d);
    ASSERT_TRUE(m);
    const rp::Document doc = m->Paginas();
    QStringList textos;
    for (const rp::Page& pagina : doc.pages) textos << pagina.texts();
    const QString todo = textos.join(" ");
    EXPECT_TRUE(todo.contains("ACTA FINAL MADRID"));
    EXPECT_TRUE(todo.contains("Observaciones:"));
    EXPECT_FALSE(todo.contains("ALUMNOS"));  // the column header's title
    // A count with no pupils prints 0, not a blank.
    EXPECT_EQ(en(m->Informe().title, 25, 20), "0");
  }
}

// A value of 2 for areas selects another report, ACTAESO, which does not go through the Madrid
// print table; the other tests leave it at 0 and get the Madrid layout.
TEST_F(ActaMadridTest, LaComplementariaEsLaDelActaDeJunioYSeptiembre) {
  for (int tipo = 29; tipo <= 32; ++tipo) EXPECT_TRUE(TieneActaImpresa(tipo)) << tipo;
  const auto m = imprimir(preparar(30, "2"), 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Informe().name, "ACTAESO");
  EXPECT_FALSE(QFile::exists(path("TEMPACTAB", FolderKind::Workstation)));
}

TEST_F(ActaMadridTest, SegundoYCuartoEnPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    QString curso;
    // Listed in the order of the page: title, results, column titles, pupils row by row, summary,
    // signatures and warnings. The same text may come back further down, as IME does.
    QStringList textos;
    const char* imagen;
  } casos[] = {
      {30,
       "2",
       {"ACTA FINAL MADRID",
        "SEGUNDO",
        "RESULTADOS",
        "ALUMNOS",
        "LEN",
        "MAT",
        "GEO",
        "REL",
        "LENGUA EXT",
        "OPTATIVA",
        "Prom.",
        "Arco Bel, Ana",
        "5",
        "INGL",
        "7,5",
        "IME",
        "10",
        "SI",
        "Cano Diez, Bruno",
        "FRAN",
        "SI-Ley",
        "Durán Paz, Carla",
        "NP",
        "Z",
        "NO",
        "Nota de segundo",
        "Optativas",
        "Idiomas",
        "IME",
        "Informática",
        "INGL",
        "TAM",
        "FRAN",
        "Observaciones:",
        "FECHAS",
        "EL DIRECTOR",
        "EL TUTOR",
        "Fdo.: Luis Díaz",
        "ATENCIÓN"},
       "madrid_segundo"},
      {32,
       "4",
       {"ACTA FINAL MADRID",
        "CUARTO",
        "RESULTADOS DE CUARTO",
        "Lengua y Mat",
        "ALUMNOS",
        "LEN",
        "GEO",
        "HIS",
        "TRONCAL 1",
        "TRONCAL 2",
        "LENGUA EXT.",
        "MATEMÁTICAS",
        "ETIC",
        "RELI",
        "OPTATIVA 1",
        "OPTATIVA 2",
        "Prom4",
        "Abad Cruz, Dora",
        "FIQU",
        "MATB",
        "NO",
        "Díaz Mar, Gala",
        "SI",
        "Observaciones:",
        "FECHAS",
        "EL DIRECTOR",
        "ATENCIÓN",
        "HIS"},
       "madrid_cuarto"},
  };
  const QString fotos = tavtest::binaryDir();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    const auto m = imprimir(preparar(c.tipo, c.curso));
    ASSERT_TRUE(m);
    const rp::Document doc = m->Paginas();
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(texto, c.textos));
    for (const rp::Page& pagina : doc.pages)
      for (const auto& item : pagina.items)
        if (auto* t = std::get_if<rp::TextItem>(&item)) {
          // 297 is the width of A4 landscape in millimetres; the small margin absorbs rounding.
          EXPECT_LE(t->rect.right(), 297 + 1e-6) << t->lines.join("|").toStdString();
        }
    // For a look at the page: the first page as a picture and the whole record as a PDF.
    const QString fichero = fotos + u'/' + QString::fromLatin1(c.imagen);
    rp::renderPageImage(doc, 0, 100).save(fichero + QStringLiteral(".png"));
    EXPECT_TRUE(m->ExportarPdf(fichero + QStringLiteral(".pdf")));
  }
}

}  // namespace
}  // namespace actastest
