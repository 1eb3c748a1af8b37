// The grade core on a small data folder: a level ESO with a type-1 scale, a type-2 scale that
// reuses the letter "I" with another meaning, no recovery (type 6) scale, two observation codes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDate>
#include <QGuiApplication>
#include <QPalette>
#include <memory>

#include "FormTestSupport.h"
#include "core/FileLock.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "evaluation/NucleoNotas.h"
#include "ui/GridModel.h"

using namespace tav::evaluation;
using formtest::rechazo;
using tav::data::TableDataset;

namespace {

// Checks the grade core against tables written to a data folder: code scales, cell tests and
// colours, open flags, subject lists, row creation and averages. SetUp creates the tables and
// fills the codes; tests add their own rows with fila and nota, call the core and read the outcome
// from the lists it fills or from the stored rows. Scales reach the rules in two steps: escalasEso
// builds a ListasNotas from NOTAS and OBSERVAC, and ReglasNotas joins it to the kind of evaluation
// and the teacher's list. Rows added to NOTAS after escalasEso are not in the lists it gave back.
class NucleoNotas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOT", "ALUMNOTP", "ALUMOBS", "ALUMASG", "ALUMASGP", "ASIGCUR",
                          "NOTAS", "OBSERVAC", "EVALUACI", "EVALDATE"})
      create(t);
    struct Codigo {
      const char* tipo;
      const char* clave;
      const char* abrev;
      bool aprobada;
      double valor;
    };
    // The codes overlap on purpose. "I" fails in type 1 and passes in type 2, so a test that used
    // the wrong scale would give the opposite result. The rows of type 7 and of blank type reuse
    // "S": they must neither add a second "S" to scale 1 nor stop the building. Their order
    // matters too, as the scale test expects the lists in stored order.
    const Codigo codigos[] = {
        {"1", "I", "IN", false, 3}, {"1", "S", "SU", true, 5},    {"1", "B", "BI", true, 6},
        {"1", "7", "7", true, 7},   {"1", "O", "SB", true, 10},   {"2", "I", "INIC", true, 0},
        {"2", "A", "AV", false, 0}, {"7", "S", "SIETE", true, 0}, {"", "S", "SINTIPO", true, 0}};
    for (const Codigo& c : codigos)
      fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", c.tipo},
                     {"CLAVE", c.clave},
                     {"ABREVNOTA", c.abrev},
                     {"APROBADA", c.aprobada},
                     {"VALOR", c.valor}});
    // Another level's codes must not leak into ESO's scales.
    fila("NOTAS", {{"NIVEL", "BACH"}, {"TIPO", "6"}, {"CLAVE", "S"}, {"ABREVNOTA", "5"}});
    // The observation list is expected to hold ABREVOBS, the short code, and not the OBSERVAC text
    // beside it.
    fila("OBSERVAC", {{"ABREVOBS", "AB"}, {"OBSERVAC", "ABANDONO"}});
    fila("OBSERVAC", {{"ABREVOBS", "FAL"}, {"OBSERVAC", "FALTAS"}});
  }

  // Columns left out of valores stay without a value, which some tests count on: a card added
  // without FECHA is the case of a card that still needs its date.
  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  // A grade row; pending subjects (ALUMNOTP) carry their course.
  void nota(const char* tabla, const char* exped, const char* eval, const char* asig,
            const char* not1, const char* curso = nullptr) {
    // The key joins pupil and evaluation, so evaluation 1 and evaluation 10 of pupil 1001 must
    // give different keys; several tests place such near neighbours to catch a match by prefix.
    const QString clave = ClaveExpedEval(exped, eval);
    // CURSO is named only when a course is given, so that ALUMNOT rows are written without it.
    if (curso)
      fila(tabla, {{"EXPEDEVAL", clave},
                   {"EXPED", exped},
                   {"ASIG", asig},
                   {"NOT1", not1},
                   {"CURSO", curso}});
    else
      fila(tabla, {{"EXPEDEVAL", clave}, {"EXPED", exped}, {"ASIG", asig}, {"NOT1", not1}});
  }
  // Rows of a table whose `campo` is `valor`, as "ASIG/CURSO" texts in stored order.
  QStringList filas(const char* tabla, const QString& clave) {
    // The match is on EXPEDEVAL. Just the key is trimmed, so this relies on rows giving the stored
    // text without padding. A row with no course comes out with nothing after the slash, as in
    // "MAT/".
    QStringList out;
    for (const auto& r : rows(tabla))
      if (r.value("EXPEDEVAL").toString() == clave.trimmed())
        out << r.value("ASIG").toString() + "/" + r.value("CURSO").toString();
    return out;
  }

  // Returns the lists by value, with the scales and observation codes filled; tests that need
  // exempt, convalidated or passed subjects then set those lists by hand, without going through
  // the enrolment tables.
  ListasNotas escalasEso() {
    ListasNotas l;
    CreaListasCodigosNotas(p.Bases, "ESO", l);
    return l;
  }
};

TEST_F(NucleoNotas, ScalesOfTheLevelPerColumnTypeAndObservationCodes) {
  const ListasNotas l = escalasEso();
  // The rows of the level in stored order; the four lists run in parallel.
  EXPECT_EQ(l.escala(1).codigos, QStringList({"I", "S", "B", "7", "O"}));
  // Position ties the lists together: at index 4 stand code "O", abbreviation "SB", passed "S" and
  // value "10". Dropping a row from one list alone would shift the meaning of the codes after it.
  EXPECT_EQ(l.escala(1).abreviaturas, QStringList({"IN", "SU", "BI", "7", "SB"}));
  EXPECT_EQ(l.escala(1).aprobadas, QStringList({"N", "S", "S", "S", "S"}));
  EXPECT_EQ(l.escala(1).valores, QStringList({"3", "5", "6", "7", "10"}));
  EXPECT_EQ(l.escala(2).codigos, QStringList({"I", "A"}));
  // The same "I" that is "N" in scale 1 is "S" here.
  EXPECT_EQ(l.escala(2).aprobadas, QStringList({"S", "N"}));
  EXPECT_TRUE(l.escala(2).valores.isEmpty());  // values only for the grade that is averaged
  // The "S" of type 6 stored for BACH would turn up here if the level were not checked.
  EXPECT_TRUE(l.escala(6).codigos.isEmpty());
  EXPECT_EQ(l.ListaCodigosObs, QStringList({"AB", "FAL"}));

  // A type that is not a whole number stops the building, with what was built kept.
  fila("NOTAS", {{"NIVEL", "ESO"}, {"TIPO", "X"}, {"CLAVE", "Z"}, {"ABREVNOTA", "Z"}});
  ListasNotas rota;
  // rechazo gives the text of the refusal and an empty one when the call goes through, so "not
  // empty" means refused without fixing the wording.
  EXPECT_NE(rechazo([&] { CreaListasCodigosNotas(p.Bases, "ESO", rota); }), QString());
}

// Each column tests its own scale; exemption comes before convalidation; a subject passed in
// June refuses any code in the extraordinary evaluation only; blank is always accepted.
TEST_F(NucleoNotas, CodeTestsOfEveryColumnWithTheirMessages) {
  ListasNotas l = escalasEso();
  // REL is in both lists to show which message wins. LCL is passed in June among the year's
  // subjects and GH among the pending ones, so a mix-up of the two June lists shows in either
  // table.
  l.ListaAsigExentas = {"EF", "REL"};
  l.ListaAsigConvalidadas = {"FR", "REL"};
  l.ListaAsigAprobJunio = {"LCL"};
  l.ListaAsigPtesAprobJunio = {"GH"};
  enum Tabla { Alumnot, Pendiente };
  struct Caso {
    Tabla tabla;
    const char* campo;
    const char* valor;
    const char* asig;
    bool extraordinaria;
    const char* mensaje;  // empty: accepted
  };
  const QString noValido = kCodigoNoValido, junio = kAprobadaEnJunio, exenta = kConExencion,
                conv = kConvalidada, obsNoValido = kCodigoObsNoValido;
  // Traced for ALUMNOT: "Z" in LCL gives the June message in the extraordinary evaluation, so that
  // test comes before the scale; "Z" in EF gives the exemption, also before the scale. A blank
  // passes even in those subjects. Case and outer blanks are ignored, as "s", "ab" and " FAL "
  // show. The messages are written out so that a changed wording fails here; the one for
  // observations starts with a small letter.
  const Caso casos[] = {
      {Alumnot, "NOT1", "S", "MAT", false, ""},
      {Alumnot, "NOT1", "s", "MAT", false, ""},
      {Alumnot, "NOT1", "Z", "MAT", false, "¡Código no válido!"},
      {Alumnot, "NOT1", "", "MAT", false, ""},
      {Alumnot, "NOT1", " ", "MAT", false, ""},
      {Alumnot, "NOT2", "I", "MAT", false, ""},
      {Alumnot, "NOT2", "S", "MAT", false, "¡Código no válido!"},
      {Alumnot, "NOT3", "S", "MAT", false, "¡Código no válido!"},
      {Alumnot, "NOT6", "S", "MAT", false, "¡Código no válido!"},
      {Alumnot, "NOT6", "", "MAT", false, ""},
      {Alumnot, "NOT1", "S", "LCL", false, ""},
      {Alumnot, "NOT1", "S", "LCL", true, "Asignatura aprobada en Junio!"},
      {Alumnot, "NOT1", "Z", "LCL", true, "Asignatura aprobada en Junio!"},
      {Alumnot, "NOT1", "", "LCL", true, ""},
      {Alumnot, "NOT1", "Z", "MAT", true, "¡Código no válido!"},
      {Alumnot, "NOT1", "S", "EF", false, "Asignatura con EXENCIÓN"},
      {Alumnot, "NOT1", "Z", "EF", false, "Asignatura con EXENCIÓN"},
      {Alumnot, "NOT1", "", "EF", false, ""},
      {Alumnot, "NOT1", "S", "REL", false, "Asignatura con EXENCIÓN"},
      {Alumnot, "NOT4", "S", "FR", true, "Asignatura CONVALIDADA"},
      {Alumnot, "OBS", "ab", "MAT", false, ""},
      {Alumnot, "OBS", " FAL ", "MAT", false, ""},
      {Alumnot, "OBS", "ZZ", "MAT", false, "¡código no válido!"},
      {Alumnot, "OBS", "ZZ", "LCL", true, "Asignatura aprobada en Junio!"},
      {Alumnot, "OBS", "AB", "EF", false, "Asignatura con EXENCIÓN"},
      {Alumnot, "OBS", "AB", "FR", false, "Asignatura CONVALIDADA"},
      {Alumnot, "OBS", "", "FR", false, ""},
      {Pendiente, "NOT1", "S", "GH", false, ""},
      {Pendiente, "NOT1", "S", "GH", true, "Asignatura aprobada en Junio!"},
      {Pendiente, "NOT1", "S", "LCL", true, ""},
      {Pendiente, "NOT1", "S", "EF", false, ""},  // no exemption for pending subjects
      {Pendiente, "NOT1", "Z", "MAT", false, "¡Código no válido!"},
      {Pendiente, "NOT6", "S", "MAT", false, "¡Código no válido!"},
      {Pendiente, "NOT6", " ", "GH", true, ""},
  };
  for (const Caso& c : casos) {
    // The kind of evaluation belongs to the rules and not to the call, so they are built anew for
    // each case over the same lists.
    const ReglasNotas reglas(l, c.extraordinaria);
    SCOPED_TRACE(QStringLiteral("%1 %2='%3' %4 %5")
                     .arg(c.tabla == Alumnot ? "ALUMNOT" : "ALUMNOTP", c.campo, c.valor, c.asig,
                          c.extraordinaria ? "extraordinaria" : "ordinaria")
                     .toStdString());
    // Pending grades go through their own function, which takes the column from ColumnaNota
    // instead of the field name; the cases for that table are therefore grade columns, without
    // OBS.
    EXPECT_EQ(rechazo([&] {
                if (c.tabla == Alumnot)
                  CompruebaValorAlumnot(reglas, c.campo, c.valor, c.asig);
                else
                  CompruebaNotaPendiente(reglas, ColumnaNota(c.campo), c.valor, c.asig);
              }),
              QString::fromUtf8(c.mensaje));
  }
}

TEST_F(NucleoNotas, CellTextIsTheAbbreviationOfItsOwnScaleOrErr) {
  const ListasNotas l = escalasEso();
  // "S" gives "ERR" in columns 2 and 6 because it is looked up in that column's scale alone: scale
  // 2 has just "I" and "A", and scale 6 is empty. A blank is no unknown code and shows as blank.
  struct Caso {
    int columna;
    const char* valor;
    const char* texto;
  } const casos[] = {{1, "S", "SU"},   {1, "s", "SU"},  {1, "I", "IN"},
                     {2, "I", "INIC"}, {1, "", ""},     {1, " ", ""},
                     {1, "Z", "ERR"},  {6, "S", "ERR"}, {2, "S", "ERR"}};
  for (const auto& c : casos)
    EXPECT_EQ(TextoNota(l, c.columna, c.valor), c.texto) << c.columna << " '" << c.valor << "'";
}

TEST_F(NucleoNotas, CellColours) {
  ListasNotas l = escalasEso();
  l.ListaAsigExentas = {"EF"};
  l.ListaAsigConvalidadas = {"FR"};
  l.ListaAsigAprobJunio = {"LCL"};
  l.ListaAsigPtesAprobJunio = {"GH"};
  // MAT, LCL and EF are on the teacher's list, so the grey of EF comes from its exemption alone,
  // and the grey of GH from its being absent from the list. The other set of rules has no teacher,
  // which is why GH is not grey there.
  const ReglasNotas ordinaria =
      ReglasNotas(l).profesor({"DESO1AMAT", "DESO1ALCL", "DESO1AEF"}, "D", "ESO", "1", "A");
  const ReglasNotas extraordinaria(l, true);
  enum Tabla { Alumnot, Pendiente };
  struct Caso {
    // A reference, so both sets of rules must be declared before the table and outlive it.
    const ReglasNotas& reglas;
    Tabla tabla;
    const char* campo;
    const char* valor;
    const char* asig;
    // The highlight takes the grey off a grade cell but not off the subject's name: LCL under NOT1
    // loses it, FR under "Asignatura" keeps it. Grey also wins over red, and a highlighted cell
    // that would be grey does not turn red: LCL with a failing "I" shows neither colour.
    bool resaltada;
    bool gris, rojo;
  } const casos[] = {
      {ordinaria, Alumnot, "NOT1", "I", "MAT", false, false, true},
      {ordinaria, Alumnot, "NOT1", "S", "MAT", false, false, false},
      {ordinaria, Alumnot, "NOT1", "Z", "MAT", false, false, false},  // unknown: no colour
      {ordinaria, Alumnot, "NOT2", "I", "MAT", false, false, false},  // passes in scale 2
      {ordinaria, Alumnot, "NOT2", "A", "MAT", false, false, true},
      {ordinaria, Alumnot, "OBS", "AB", "MAT", false, false, false},
      {ordinaria, Alumnot, "NOT1", "", "EF", false, true, false},       // exempt
      {ordinaria, Alumnot, "Asignatura", "", "FR", true, true, false},  // convalidated
      {ordinaria, Alumnot, "NOT1", "S", "GH", false, true, false},      // another teacher's
      {ordinaria, Alumnot, "NOT1", "I", "LCL", false, false, true},     // June counts in Sept only
      {extraordinaria, Alumnot, "NOT1", "I", "LCL", false, true, false},
      {extraordinaria, Alumnot, "NOT1", "I", "LCL", true, false, false},
      {extraordinaria, Alumnot, "NOT1", "I", "GH", false, false, true},
      {extraordinaria, Pendiente, "NOT1", "I", "GH", false, true, false},
      {extraordinaria, Pendiente, "NOT1", "I", "MAT", false, false, true},
      {ordinaria, Pendiente, "NOT1", "S", "EF", false, false, false},  // no exemption, no teacher
  };
  for (const Caso& c : casos) {
    const ColorCelda color =
        c.tabla == Alumnot ? ColorCeldaAlumnot(c.reglas, c.campo, c.valor, c.asig, c.resaltada)
                           : ColorCeldaAlumnotp(c.reglas, c.campo, c.valor, c.asig, c.resaltada);
    EXPECT_EQ(color.fondoBoton, c.gris) << c.campo << " " << c.valor << " " << c.asig;
    EXPECT_EQ(color.textoRojo, c.rojo) << c.campo << " " << c.valor << " " << c.asig;
    // Starts with no colours, so a cell with neither flag must leave background and foreground
    // unset and let the grid use its own.
    tav::ui::CellStyle estilo;
    PintaCelda(color, estilo);
    EXPECT_EQ(estilo.background.isValid(), c.gris);
    EXPECT_EQ(estilo.foreground, c.rojo ? QColor(Qt::red) : QColor());
  }
  // The grey is compared with the palette's button colour, read here because it depends on the
  // platform's theme.
  tav::ui::CellStyle gris;
  PintaCelda({.fondoBoton = true}, gris);
  EXPECT_EQ(gris.background, QGuiApplication::palette().color(QPalette::Button));
}

// A teacher's list names shift, level, course, group and subject; an empty list allows all. The
// refusal comes as the value is typed and as the row is put into edit, not only at saving.
TEST_F(NucleoNotas, TeacherMayOnlyChangeTheSubjectsOfHisList) {
  const ListasNotas l = escalasEso();
  // The parts are trimmed before they are joined: "D ", " ESO", "1" and "A " with MAT give
  // "DESO1AMAT", the entry on the list. Without the trimming the teacher would be refused his own
  // subject.
  ReglasNotas reglas = ReglasNotas(l).profesor({"DESO1AMAT"}, "D ", " ESO", "1", "A ");
  EXPECT_TRUE(AsignaturaAutorizada(reglas, "MAT"));
  EXPECT_FALSE(AsignaturaAutorizada(reglas, "LCL"));
  EXPECT_EQ(rechazo([&] { CompruebaValorAlumnot(reglas, "NOT1", "S", "LCL"); }),
            kNoAutorizadoEditar);
  // A blank is refused here though other tests accept it: the teacher's list is looked at before
  // the value, so he cannot clear another teacher's observation either.
  EXPECT_EQ(rechazo([&] { CompruebaValorAlumnot(reglas, "OBS", "", "LCL"); }), kNoAutorizadoEditar);
  // The text looked up becomes "DESO1BMAT", which is not on the list.
  reglas.grupo = "B";
  EXPECT_FALSE(AsignaturaAutorizada(reglas, "MAT"));  // the same subject in another group
  reglas.ListaProfAsig.clear();
  EXPECT_TRUE(AsignaturaAutorizada(reglas, "LCL"));

  nota("ALUMNOT", "1001", "1", "MAT", "");
  nota("ALUMNOT", "1001", "1", "LCL", "S");
  // Puts back the group and the list changed above before the rules are handed to the dataset.
  reglas.grupo = "A";
  reglas.ListaProfAsig = {"DESO1AMAT"};
  std::unique_ptr<TableDataset> notas(
      TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, "ALUMNOT"));
  ConectaValidacionAlumnot(*notas, reglas);
  // The check at edit is on the subject of the current row, so the row has to be found first. The
  // refusal must leave the dataset out of edit, or a later move could try to store it.
  ASSERT_TRUE(notas->locate("ASIG", "LCL"));
  EXPECT_EQ(rechazo([&] { notas->edit(); }), kNoAutorizadoEditar);
  EXPECT_FALSE(notas->isEditing());
  ASSERT_TRUE(notas->locate("ASIG", "MAT"));
  notas->edit();
  // A refused value leaves the field as it was and the row still in edit, so a valid code can be
  // typed straight after.
  EXPECT_EQ(rechazo([&] { notas->field("NOT1")->setValue("Z"); }), kCodigoNoValido);
  EXPECT_EQ(notas->field("NOT1")->asString(), "");
  notas->field("NOT1")->setValue("I");
  notas->post();
  EXPECT_EQ(column("ALUMNOT", "NOT1"), QStringList({"I", "S"}));
  // A row turned into another teacher's subject is not stored.
  notas->edit();
  // The row is still MAT when it enters edit and when "S" is typed, so both pass; the subject
  // changes afterwards. That is why saving tests it again, with a message of its own.
  notas->field("NOT1")->setValue("S");
  notas->field("ASIG")->setValue("LCL");
  EXPECT_EQ(rechazo([&] { notas->post(); }), kNoAutorizadoGuardar);
  // The refused save drops the whole edit: the "S" typed before the subject changed is lost too,
  // and NOT1 stays "I".
  EXPECT_FALSE(notas->isEditing());
  EXPECT_EQ(column("ALUMNOT", "ASIG"), QStringList({"MAT", "LCL"}));
  EXPECT_EQ(column("ALUMNOT", "NOT1"), QStringList({"I", "S"}));
}

TEST_F(NucleoNotas, OpenFlagsDecideWhichTablesAndColumnsAreWritable) {
  // NIVEVALCUR holds level, evaluation and course, here set two blanks apart. The blanks are part
  // of the key that LeeEstadoEvaluacion has to match.
  fila("EVALDATE", {{"NIVEVALCUR", "ESO  1  1"}, {"ABRENOTA", false}, {"ABRERECUP", false}});
  fila("EVALDATE", {{"NIVEVALCUR", "ESO  2  1"}, {"ABRENOTA", true}, {"ABRERECUP", false}});
  fila("EVALDATE", {{"NIVEVALCUR", "ESO  3  1"},
                    {"ABRENOTA", false},
                    {"ABRERECUP", true},
                    {"FECHA", QDate(2026, 3, 20)}});
  // Course 12 shares its beginning with course 1: "ESO  4  12" starts with "ESO  4  1". The case
  // of evaluation 4 in course 1 must come out as not defined, so a match by prefix would fail.
  fila("EVALDATE", {{"NIVEVALCUR", "ESO  4  12"}, {"ABRENOTA", true}, {"ABRERECUP", true}});
  struct Caso {
    const char* eval;
    const char* curso;
    bool soloLectura;
    // The tables are writable when either flag is open and the form is not read-only. Evaluation 3
    // has grades closed and recovery open, so tables is true while columns 1 to 5 stay closed. An
    // evaluation without a row counts as closed in everything.
    bool definida, tablas, notas, recuperacion;
  } const casos[] = {
      {"1", "1", false, true, false, false, false},  {"2", "1", false, true, true, true, false},
      {"3", "1", false, true, true, false, true},    {"2", "1", true, true, false, false, false},
      {"4", "12", false, true, true, true, true},    {"4", "1", false, false, false, false, false},
      {"5", "1", false, false, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.eval) + "/" + c.curso + (c.soloLectura ? " solo lectura" : ""));
    const EstadoEvaluacion e = LeeEstadoEvaluacion(p.Bases, "ESO", c.eval, c.curso);
    EXPECT_EQ(e.definida, c.definida);
    EXPECT_EQ(e.tablasEscribibles(c.soloLectura), c.tablas);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(e.columnaEscribible(n, c.soloLectura), c.notas) << n;
    EXPECT_EQ(e.columnaEscribible(6, c.soloLectura), c.recuperacion);
  }
  EXPECT_EQ(LeeEstadoEvaluacion(p.Bases, "ESO", "3", "1").fecha, QDate(2026, 3, 20));

  // Recovery open, grades closed: only NOT6, OBS and the card take a value.
  nota("ALUMNOT", "1001", "3", "MAT", "S");
  fila("ALUMOBS", {{"EXPEDEVAL", ClaveExpedEval("1001", "3")}, {"EXPED", "1001"}});
  auto abre = [&](const char* t) {
    return std::unique_ptr<TableDataset>(
        TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, t, "EXPEDEVAL"));
  };
  auto notas = abre("ALUMNOT"), pendientes = abre("ALUMNOTP"), ficha = abre("ALUMOBS");
  // No code validation is connected to these datasets, so the flags alone decide: "S" is taken in
  // NOT6 below although ESO has no type 6 scale.
  AplicaEstadoEvaluacion(LeeEstadoEvaluacion(p.Bases, "ESO", "3", "1"), false, notas.get(),
                         pendientes.get(), ficha.get());
  // Applying the flags must leave the dataset open, as the edit that follows needs it.
  EXPECT_TRUE(notas->isActive());
  notas->edit();
  EXPECT_NE(rechazo([&] { notas->field("NOT1")->setValue("I"); }), QString());
  notas->field("NOT6")->setValue("S");
  notas->field("OBS")->setValue("AB");
  notas->post();
  ficha->edit();
  ficha->field("PROMO")->setValue("S");
  ficha->post();
  // Both closed: nothing can be put into edit.
  AplicaEstadoEvaluacion(LeeEstadoEvaluacion(p.Bases, "ESO", "1", "1"), false, notas.get(),
                         pendientes.get(), ficha.get());
  // The same datasets that took values a moment ago are closed by applying another state; no new
  // ones are opened.
  EXPECT_TRUE(notas->isReadOnly() && pendientes->isReadOnly() && ficha->isReadOnly());
  EXPECT_NE(rechazo([&] { ficha->edit(); }), QString());
  EXPECT_EQ(rows("ALUMNOT").value(0).value("NOT6"), "S");
  EXPECT_EQ(rows("ALUMNOT").value(0).value("NOT1"), "S");
}

TEST_F(NucleoNotas, EvaluationKeysOfALevel) {
  // Stored order G before F: the last ordinary one by code is G, by stored order F.
  for (auto [clave, tipo] : {std::pair{"G", "O"}, {"1", ""}, {"F", "O"}, {"E", "E"}, {"X", "OFC"}})
    fila("EVALUACI", {{"NIVEL", "ESO"},
                      {"CLAVE", clave},
                      {"TIPO", tipo},
                      {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
  // Would be the last ordinary evaluation by code if the level were not checked.
  fila("EVALUACI", {{"NIVEL", "BACH"}, {"CLAVE", "Z"}, {"TIPO", "O"}});
  // By code the ordinary ones are F and G, so the last is G; in stored order G comes first and F
  // is last. X would be the last by code if its type "OFC" were taken for an "O", so the type has
  // to match whole.
  ClavesEvaluacion claves;
  TomaClavesEvaluacion(p.Bases, "ESO", claves);
  EXPECT_EQ(claves.ClaveEvalOrdinaria, "G");
  EXPECT_EQ(claves.ClaveEvalExtraordinaria, "E");
  TomaClavesEvaluacion(p.Bases, "ESO", claves, OrdenEvaluaciones::PorTabla);
  EXPECT_EQ(claves.ClaveEvalOrdinaria, "F");
  // A level without an extraordinary evaluation keeps the key held before.
  TomaClavesEvaluacion(p.Bases, "BACH", claves);
  EXPECT_EQ(claves.ClaveEvalOrdinaria, "Z");
  EXPECT_EQ(claves.ClaveEvalExtraordinaria, "E");
  // Blanks around a key do not make it another evaluation.
  EXPECT_TRUE(MismaEvaluacion(" E ", "E"));
}

// Study-plan order by the last two digits of ORDEN, ties and subjects outside the plan by code,
// the latter first; the rows of pupil 10010 and the plan of another course do not count.
TEST_F(NucleoNotas, PupilSubjectListsInStudyPlanOrder) {
  for (auto [asig, orden] : {std::pair{"LCL", 1}, {"MAT", 2}, {"ING", 12}, {"GH", 112}, {"BG", 3}})
    fila("ASIGCUR", {{"NIV_CUR", "ESO1"},
                     {"NIVCURASIG", QStringLiteral("ESO1") + asig},
                     {"CODASIG", asig},
                     {"ORDEN", orden}});
  // ZZZ belongs to the plan of ESO2. If that plan counted, ZZZ would fall between BG (3) and GH
  // (12) instead of going among the subjects outside the plan.
  fila("ASIGCUR",
       {{"NIV_CUR", "ESO2"}, {"NIVCURASIG", "ESO2ZZZ"}, {"CODASIG", "ZZZ"}, {"ORDEN", 9}});
  for (auto [asig, exenta] : {std::pair{"ING", ""},
                              {"ZZZ", "C"},
                              {"MAT", ""},
                              {"GH", "E"},
                              {"LCL", ""},
                              {"AAA", ""},
                              {"BG", "E"}})
    fila("ALUMASG", {{"EXPED", "1001"}, {"ASIG", asig}, {"EXENTA", exenta}});
  // Pupil 10010 begins with the same digits as 1001; a match by prefix would add FR to the list,
  // and MAT of course 1 to the pending ones.
  fila("ALUMASG", {{"EXPED", "10010"}, {"ASIG", "FR"}});
  fila("ALUMASGP", {{"EXPED", "1001"}, {"ASIG", "GH"}, {"CURSO", "1"}});
  fila("ALUMASGP", {{"EXPED", "10010"}, {"ASIG", "MAT"}, {"CURSO", "1"}});
  fila("ALUMASGP", {{"EXPED", "1001"}, {"ASIG", "MAT"}, {"CURSO", "2"}});

  ListasNotas l;
  // A leftover from an earlier pupil, which must be gone after the call: the lists are replaced,
  // not added to.
  l.ListaAsigExentas = {"viejo"};
  CreaListaAsigMatricula(p.Bases, "1001", "ESO", "1", l);
  // AAA and ZZZ are not in the plan of ESO1 and go first. Then LCL 1, MAT 2, BG 3, and GH with
  // 112, whose last two digits are 12, ties with ING at 12 and goes before it by code.
  EXPECT_EQ(l.ListaAsigMatricula, QStringList({"AAA", "ZZZ", "LCL", "MAT", "BG", "GH", "ING"}));
  // Unlike the enrolment list this one keeps the stored order: GH was added before BG.
  EXPECT_EQ(l.ListaAsigExentas, QStringList({"GH", "BG"}));
  EXPECT_EQ(l.ListaAsigConvalidadas, QStringList({"ZZZ"}));
  // The subject is padded to four characters before the course, so "GH" gets two blanks and "MAT"
  // one. Later calls read entries of this form.
  EXPECT_EQ(l.ListaAsigPendientes, QStringList({"GH  1", "MAT 2"}));
}

TEST_F(NucleoNotas, SubjectsPassedInJune) {
  ListasNotas l = escalasEso();
  nota("ALUMNOT", "1001", "F", "MAT", "S");
  nota("ALUMNOT", "1001", "F", "LCL", "I");
  nota("ALUMNOT", "1001", "F", "BG", "Z");
  nota("ALUMNOT", "1001", "1", "GH", "O");    // another evaluation
  nota("ALUMNOT", "10010", "F", "ING", "S");  // another pupil
  // The small "b" counts as "B", a passing code; the "Z" of BG is in no scale and counts as not
  // passed.
  nota("ALUMNOT", "1001", "F", "FQ", "b");
  nota("ALUMNOTP", "1001", "F", "GH", "B", "1");
  CrearListasAsigAprobJunio(p.Bases, ClaveExpedEval("1001", "F"), l);
  EXPECT_EQ(l.ListaAsigAprobJunio, QStringList({"MAT", "FQ"}));
  // ALUMNOTP does hold a passing "B" for GH, but the pending list is still empty, so the grade is
  // left out. The pending list has to be filled before this call.
  EXPECT_TRUE(l.ListaAsigPtesAprobJunio.isEmpty());  // no pending subjects this year
  l.ListaAsigPendientes = {"GH  1"};
  CrearListasAsigAprobJunio(p.Bases, ClaveExpedEval("1001", "F"), l);
  EXPECT_EQ(l.ListaAsigPtesAprobJunio, QStringList({"GH"}));
}

// One row per enrolled subject without one, one per pending entry whose subject has none (a
// subject pending from two courses gets both), the card with its date; nothing twice.
TEST_F(NucleoNotas, CreatesTheMissingRowsOfAnEvaluation) {
  ListasNotas l;
  l.ListaAsigMatricula = {"LCL", "MAT", "BG"};
  l.ListaAsigPendientes = {"GH  1", "GH  2", "MAT 1"};
  nota("ALUMNOT", "1001", "1", "MAT", "S");
  nota("ALUMNOT", "1001", "10", "LCL", "S");  // evaluation 10 is not evaluation 1
  nota("ALUMNOTP", "1001", "1", "MAT", "", "1");
  const QDate fecha(2026, 12, 18);
  // Five rows: LCL and BG in ALUMNOT, GH of courses 1 and 2 in ALUMNOTP, and the card. MAT already
  // has a row in both tables.
  EXPECT_EQ(CreaFilasEvaluacion(p.Bases, "1001", "1", fecha, l), 5);
  const QString clave = ClaveExpedEval("1001", "1");
  EXPECT_EQ(filas("ALUMNOT", clave), QStringList({"MAT/", "LCL/", "BG/"}));
  EXPECT_EQ(filas("ALUMNOTP", clave), QStringList({"MAT/1", "GH/1", "GH/2"}));
  ASSERT_EQ(rows("ALUMOBS").size(), 1);
  EXPECT_EQ(rows("ALUMOBS").value(0).value("FECHA").toDate(), fecha);
  EXPECT_EQ(rows("ALUMOBS").value(0).value("EXPED"), "1001");
  EXPECT_EQ(CreaFilasEvaluacion(p.Bases, "1001", "1", fecha, l), 0);
  // The four of ALUMNOT are MAT, LCL and BG of evaluation 1 and the LCL of evaluation 10.
  EXPECT_EQ(rows("ALUMNOT").size() + rows("ALUMNOTP").size(), 4 + 3);

  // A card without a date gets it; no other card is made.
  fila("ALUMOBS", {{"EXPEDEVAL", ClaveExpedEval("1002", "1")}, {"EXPED", "1002"}});
  // Zero although the card changes: the count is of rows made, and filling in a date is not one.
  EXPECT_EQ(CreaFilasEvaluacion(p.Bases, "1002", "1", fecha, ListasNotas{}), 0);
  EXPECT_EQ(rows("ALUMOBS").value(1).value("FECHA").toDate(), fecha);
}

TEST_F(NucleoNotas, RowCreationIsAllOrNothing) {
  ListasNotas l;
  l.ListaAsigMatricula = {"LCL", "MAT"};
  l.ListaAsigPendientes = {"GH  1"};
  fila("ALUMOBS", {{"EXPEDEVAL", ClaveExpedEval("1001", "1")}, {"EXPED", "1001"}});
  // Another workstation holds the card: its date cannot be written, the last step.
  auto otra = tav::dbf::Table::open(path("ALUMOBS"));
  // The card exists without a date, so the call has to write to this very record. By then the
  // grade rows have been added, and the failure must take them back out.
  otra->lockRecord(1);
  EXPECT_NE(rechazo([&] { CreaFilasEvaluacion(p.Bases, "1001", "1", QDate(2026, 12, 18), l); }),
            QString());
  EXPECT_TRUE(rows("ALUMNOT").isEmpty());
  EXPECT_TRUE(rows("ALUMNOTP").isEmpty());
  otra->unlockRecord(1);
  // LCL, MAT and the pending GH. With the lock gone the same call succeeds, so the failed one left
  // nothing behind that blocks it.
  EXPECT_EQ(CreaFilasEvaluacion(p.Bases, "1001", "1", QDate(2026, 12, 18), l), 3);
}

// While another workstation appends rows for the pupil (it holds a table's lock), the opening
// waits for it instead of looking for missing rows at the same time.
TEST_F(NucleoNotas, RowCreationWaitsForAnotherWorkstationsLock) {
  ListasNotas l;
  l.ListaAsigMatricula = {"LCL"};
  // The lock is on ALUMNOTP although the pupil has no pending subject: the wait must not depend on
  // there being rows to add to that table.
  auto otra = BloqueaTablaNotas(p.Bases, "ALUMNOTP");
  // Let go a moment later, and said so first: the rows made before that would not have waited.
  std::atomic<bool> suelto = false;
  std::thread suelta([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    suelto = true;
    otra.reset();
  });
  // The LCL row and the card.
  EXPECT_EQ(CreaFilasEvaluacion(p.Bases, "1001", "1", QDate(2026, 12, 18), l), 2);
  // EXPECT and not ASSERT: leaving the test here would destroy a thread not yet joined, which ends
  // the program. The join also has to come before the variables the thread holds by reference go
  // out of scope.
  EXPECT_TRUE(suelto) << "the rows were made while the other workstation held the lock";
  suelta.join();
}

TEST_F(NucleoNotas, AverageTextInSinglePrecision) {
  // Decimals are cut after the third, not rounded: 20 / 3 gives "6,666". The sum of 6 and 6.2f is
  // a little under 12.2 in single precision, so its half is cut to "6,099" where 6.1 might be
  // expected. Trailing zeros go, as in "10", and with no grades the text is " 0,00", with its
  // leading blank.
  struct Caso {
    std::vector<float> valores;
    const char* texto;
  } const casos[] = {
      {{}, " 0,00"},        {{10}, "10"},         {{6, 7}, "6,5"},
      {{6, 7, 7}, "6,666"}, {{6, 6.2f}, "6,099"}, {{5}, "5"},
  };
  for (const Caso& c : casos) {
    // Has to be float: adding up in double would hide the single-precision results the cases
    // expect.
    float suma = 0;
    for (float v : c.valores) suma += v;
    EXPECT_EQ(TextoNotaMedia(suma, int(c.valores.size())), c.texto) << c.texto;
  }
}

// The average of NOT1 over the pupil's rows of one evaluation: exempt and convalidated subjects,
// blank and unknown codes, other evaluations and pending subjects never count.
TEST_F(NucleoNotas, CalculaNota) {
  ListasNotas l = escalasEso();
  l.ListaAsigExentas = {"EF"};
  l.ListaAsigConvalidadas = {"FR"};
  // In the last case MAT 6, LCL 7 and ING 3, its small "i" taken as "I", make 16 / 3 = "5,333".
  // EF, BG and REL stay out of the sum and of the divisor as well; counting them as zeros would
  // lower the average.
  struct Caso {
    std::vector<std::pair<const char*, const char*>> notas;  // subject, NOT1 of evaluation 1
    const char* media;
  } const casos[] = {
      {{}, " 0,00"},
      {{{"EF", "O"}, {"FR", "S"}}, " 0,00"},
      {{{"MAT", "O"}}, "10"},
      {{{"MAT", "B"}, {"LCL", "7"}, {"GH", "7"}}, "6,666"},
      {{{"MAT", "B"}, {"LCL", "7"}, {"EF", "O"}, {"BG", "Z"}, {"REL", ""}, {"ING", "i"}}, "5,333"},
  };
  for (const Caso& c : casos) {
    // Both tables start anew for each case, as the grades of the one before would otherwise enter
    // the average.
    create("ALUMNOT");
    create("ALUMNOTP");
    for (const auto& [asig, n1] : c.notas) nota("ALUMNOT", "1001", "1", asig, n1);
    // Each of these three rows carries an "I", worth 3, so letting one in would change the average
    // of the cases that have grades.
    nota("ALUMNOT", "1001", "2", "MAT", "I");
    nota("ALUMNOT", "10010", "1", "MAT", "I");
    nota("ALUMNOTP", "1001", "1", "MAT", "I", "1");
    const QString clave = ClaveExpedEval("1001", "1");
    EXPECT_EQ(CalculaNota(p.Bases, clave, l), c.media) << c.media;

    std::unique_ptr<TableDataset> notas(
        TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos, "ALUMNOT", "EXPEDEVAL"));
    // This overload is given no key and averages the rows the dataset shows, so the caller has to
    // narrow it to one pupil and evaluation beforehand.
    notas->setFilter(tav::data::Condition::equal("EXPEDEVAL", clave));
    EXPECT_EQ(CalculaNota(*notas, l), c.media) << c.media;
  }
}

TEST_F(NucleoNotas, AverageGoesOnTheCardOnlyWhenItIsWritable) {
  fila("ALUMOBS", {{"EXPEDEVAL", ClaveExpedEval("1001", "1")}, {"EXPED", "1001"}});
  // Read-only comes first: the card must stay out of edit and nothing is stored in that pass.
  for (bool soloLectura : {true, false}) {
    std::unique_ptr<TableDataset> ficha(TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "ALUMOBS", {}, {.readOnly = soloLectura}));
    // Puts the card into edit and leaves it there with the new average; saving is up to the
    // caller, hence the post below.
    PonNotaMedia(*ficha, "6,5");
    EXPECT_EQ(ficha->isEditing(), !soloLectura);
    if (ficha->isEditing()) ficha->post();
  }
  EXPECT_EQ(column("ALUMOBS", "NOTAMEDIA"), QStringList({"6,5"}));
}

}  // namespace
