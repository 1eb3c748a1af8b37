/*
 * Maintains the study plan: deletes what depends on a course or a level, copies one option's
 * subjects between courses, and fills the scratch table TempAsig with the whole plan. Most of the
 * work is on ASIGCUR, whose rows are found by keys that join the trimmed level, course and subject
 * codes, so code that writes those keys must build them the same way. Deletions set a filter and
 * remove what it shows, while copying and listing collect their rows in memory before writing any.
 * Two short queries give the codes of the levels and of a level's courses.
 */
#include "setup/PlanEstudios.h"

#include <QSet>
#include <cmath>
#include <memory>
#include <vector>

#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::setup {

using tav::data::Condition;
using tav::data::Databases;
using tav::data::TableDataset;
using tav::dbf::FieldDef;

namespace {

// Both cases are listed because the letters are stored as typed; the copy tests for either case
// too.
const QString kLetrasOpcion = QStringLiteral("CcOoEeMm");

// Deletes the rows a dataset shows (its filter set by the caller), one after another.
int borrarVisibles(TableDataset& ds) {
  int borradas = 0;
  ds.first();
  // Returns to the first visible row after each removal, so no row is skipped when the cursor
  // moves, and stops when the filter shows nothing more. Without a filter this would empty the
  // table.
  while (!ds.isEmpty()) {
    ds.remove();
    ++borradas;
    ds.first();
  }
  return borradas;
}

}  // namespace

// Joined with no separator or padding: " ESO " and "1" give "ESO1".
QString ClaveNivelCurso(const QString& nivel, const QString& curso) {
  return nivel.trimmed() + curso.trimmed();
}

QString ColumnaOpcion(const QString& opcion) {
  const QString o = opcion.trimmed().toUpper();
  // The size is tested apart because contains alone would accept an empty text or several letters
  // in a row. An empty result tells the caller that the option is not valid; " b " gives "OPC_B".
  if (o.size() != 1 || !kOpcionesPlan.contains(o)) return {};
  return QStringLiteral("OPC_") + o;
}

// Empty text or one space is valid and means no letter. The text is not trimmed, so "C " is
// refused for having two characters.
bool LetraOpcionValida(const QString& letra) {
  if (letra.isEmpty() || letra == QStringLiteral(" ")) return true;
  return letra.size() == 1 && kLetrasOpcion.contains(letra);
}

// Built from the same constant the check uses, so the message follows any change to the accepted
// letters.
QString MensajeLetrasOpcion() {
  QStringList letras;
  for (const QChar c : kLetrasOpcion) letras << QStringLiteral("\"%1\"").arg(c);
  return QStringLiteral("CARACTERES VÁLIDOS: ") + letras.join(QStringLiteral(", ")) +
         QStringLiteral(" y \" \"");
}

// Opens the table without an index, as the condition alone chooses the rows, and returns how many
// were deleted.
int BorrarFilas(const Databases& bases, const QString& tabla, const Condition& donde) {
  auto ds =
      tav::data::openTable(bases, tav::data::kTavDatos, tabla, {}, tav::data::Access::Writable);
  ds->setFilter(donde);
  return borrarVisibles(*ds);
}

void BorrarDependientesCurso(const Databases& bases, const QString& claveCurso) {
  // A blank key could select plan rows that carry no course, so nothing is deleted for it.
  if (claveCurso.trimmed().isEmpty()) return;
  BorrarFilas(bases, QStringLiteral("ASIGCUR"),
              Condition::equal(QStringLiteral("NIV_CUR"), claveCurso.trimmed()));
}

// Works from the study-plan rows up to the courses. The level's own row is not touched here.
void BorrarDependientesNivel(const Databases& bases, const QString& nivel) {
  const QString codigo = nivel.trimmed();
  if (codigo.isEmpty()) return;
  // All three opened for writing first: nothing is deleted unless every one of them can be.
  auto asignaturas = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("ASIGCUR"),
                                          {}, tav::data::Access::Writable);
  auto modalidades = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("MODAL"), {},
                                          tav::data::Access::Writable);
  auto cursos = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("NIVCUR"),
                                     QStringLiteral("NIVEL"), tav::data::Access::Writable);
  // This filter serves twice: for gathering the keys now and for deleting the courses at the end.
  cursos->setFilter(Condition::equal(QStringLiteral("NIVEL"), codigo));

  // The study-plan rows are filed under each course's stored key, which keeps the code the
  // course was created with even after its code was edited; the key made of the current code
  // is taken too.
  QSet<QString> claves;
  // A course stored as "ESO1" whose code is now "2" adds both "ESO1" and "ESO2"; when the two keys
  // agree the set keeps one.
  cursos->forEachRow([&] {
    const QString guardada = tav::data::text(*cursos, QStringLiteral("NIVCURSO")).trimmed();
    if (!guardada.isEmpty()) claves.insert(guardada);
    claves.insert(
        ClaveNivelCurso(codigo, tav::data::text(*cursos, QStringLiteral("CURSO")).trimmed()));
    return true;
  });
  for (const QString& clave : claves) {
    asignaturas->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), clave));
    borrarVisibles(*asignaturas);
  }
  modalidades->setFilter(Condition::equal(QStringLiteral("NIVEL"), codigo));
  borrarVisibles(*modalidades);
  // The courses go last because the keys came from them: if an earlier deletion throws, they are
  // still there to find the remaining plan rows by.
  borrarVisibles(*cursos);
}

// Copies the subjects of one course and option to another and returns the number of rows written.
// A subject the target course already has only gets its letter for the target option; one it lacks
// is added with its data.
int CopiarPlanEstudios(const Databases& bases, const QString& nivelOrigen,
                       const QString& cursoOrigen, const QString& opcionOrigen,
                       const QString& nivelDestino, const QString& cursoDestino,
                       const QString& opcionDestino, ModoCopia modo) {
  const QString columnaOrigen = ColumnaOpcion(opcionOrigen);
  const QString columnaDestino = ColumnaOpcion(opcionDestino);
  if (columnaOrigen.isEmpty() || columnaDestino.isEmpty())
    throw tav::data::ValidationError(
        QStringLiteral("La Modalidad debe ser una letra de la A a la J"));

  // The origin rows are read whole before anything is written: origin and target may be the
  // same course (copying between two options of it).
  struct FilaOrigen {
    // codasig finds the target row and letra is the mark to write; datos holds the values in the
    // order of kCopiados, which is how the insertion reads them back.
    QString codasig, letra;
    QVariantList datos;
  };
  // The level, the course and the joined keys are left out because they are made anew for the
  // target, and the option columns because only the target option gets a letter.
  static const QStringList kCopiados = {
      QStringLiteral("ORDEN"),  QStringLiteral("COD_ACTA"),  QStringLiteral("CODASIG"),
      QStringLiteral("PUNTUA"), QStringLiteral("AREA"),      QStringLiteral("COD_DPTO"),
      QStringLiteral("HORAS"),  QStringLiteral("GRUPOS"),    QStringLiteral("LLASIG"),
      QStringLiteral("LLACUR"), QStringLiteral("VER_ACTAS"), QStringLiteral("VER_BOLET")};
  std::vector<FilaOrigen> origen;
  {
    // Lives only in this block, so the reading dataset is gone before the same table is opened for
    // writing.
    auto ds = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("ASIGCUR"),
                                   QStringLiteral("NIV_CUR"));
    ds->setFilter(
        Condition::equal(QStringLiteral("NIV_CUR"), ClaveNivelCurso(nivelOrigen, cursoOrigen)));
    ds->forEachRow([&] {
      const QString v = ds->field(columnaOrigen)->asString();
      const QString t = v.trimmed();
      // Outside the two modes tested below each row of the course is taken, also those with a
      // blank letter, and copying these blanks the letter in an existing target row.
      bool tomada = true;
      if (modo == ModoCopia::SoloComunes)
        tomada = t == QStringLiteral("C") || t == QStringLiteral("c");
      if (modo == ModoCopia::SoloOptativas)
        tomada = t == QStringLiteral("O") || t == QStringLiteral("o") || t == QStringLiteral("E") ||
                 t == QStringLiteral("e");
      if (!tomada) return true;
      FilaOrigen f{tav::data::text(*ds, QStringLiteral("CODASIG")).trimmed(), t, {}};
      // The values are held by copy, since the dataset moves on and is closed before they are
      // written.
      for (const QString& c : kCopiados) f.datos << ds->field(c)->value();
      origen.push_back(f);
      return true;
    });
  }

  const QString nivel = nivelDestino.trimmed();
  const QString curso = cursoDestino.trimmed();
  auto destino = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("ASIGCUR"),
                                      QStringLiteral("NIVCURASIG"), tav::data::Access::Writable);
  int escritas = 0;
  for (const FilaOrigen& f : origen) {
    // Level "ESO", course "1" and subject "MAT" look for "ESO1MAT".
    const QString clave = nivel + curso + f.codasig;
    destino->setFilter(Condition::equal(QStringLiteral("NIVCURASIG"), clave));
    destino->first();
    // An existing row keeps its hours, groups and other options. The filter also finds rows added
    // earlier in this loop, so a subject repeated in the origin does not get a second row; its
    // last letter stands.
    if (!destino->isEmpty()) {
      destino->edit();
      destino->field(columnaDestino)->setValue(f.letra);
    } else {
      destino->append();
      for (int i = 0; i < kCopiados.size(); ++i) destino->field(kCopiados[i])->setValue(f.datos[i]);
      destino->field(QStringLiteral("COD_NIVEL"))->setValue(nivel);
      destino->field(QStringLiteral("ID_CURSO"))->setValue(curso);
      destino->field(QStringLiteral("NIV_CUR"))->setValue(nivel + curso);
      destino->field(QStringLiteral("NIVCURASIG"))->setValue(clave);
      destino->field(columnaDestino)->setValue(f.letra);
    }
    destino->post();
    // Counts edited rows as well as added ones.
    ++escritas;
  }
  return escritas;
}

// Rebuilds TempAsig from every row of ASIGCUR, adding the subject's name from ASIGNOM and making
// the keys again from the row's codes.
void PreparaTempAsig(const Databases& bases) {
  QVector<FieldDef> campos = {
      FieldDef::N(QStringLiteral("ORDEN"), 3),       FieldDef::C(QStringLiteral("COD_NIVEL"), 5),
      FieldDef::C(QStringLiteral("ID_CURSO"), 3),    FieldDef::C(QStringLiteral("NIV_CUR"), 8),
      FieldDef::C(QStringLiteral("NIVCURASIG"), 12), FieldDef::C(QStringLiteral("COD_ACTA"), 10),
      FieldDef::C(QStringLiteral("CODASIG"), 4),     FieldDef::C(QStringLiteral("ASIGNATUR"), 100),
      FieldDef::C(QStringLiteral("AREA"), 4),        FieldDef::C(QStringLiteral("COD_DPTO"), 5),
      FieldDef::C(QStringLiteral("DEPARTAMEN"), 40), FieldDef::N(QStringLiteral("HORAS"), 3),
      FieldDef::N(QStringLiteral("GRUPOS"), 3),      FieldDef::C(QStringLiteral("LLACUR"), 3),
      FieldDef::C(QStringLiteral("LLASIG"), 4),      FieldDef::L(QStringLiteral("PUNTUA"))};
  for (const QChar o : kOpcionesPlan) campos << FieldDef::C(QStringLiteral("OPC_") + o, 1);
  campos << FieldDef::L(QStringLiteral("VER_ACTAS")) << FieldDef::L(QStringLiteral("VER_BOLET"));
  // The code of the official record and the subject's name are as wide as in their own tables,
  // so that nothing prints cut.
  tav::data::createScratchTable(bases, tav::data::kTavTerminal, QStringLiteral("TempAsig"), campos,
                                {tav::dbf::TagDef::on(QStringLiteral("ORDEN")),
                                 tav::dbf::TagDef::on(QStringLiteral("NIVCURASIG")),
                                 tav::dbf::TagDef::on(QStringLiteral("NIV_CUR"))});

  auto asignaturas = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("ASIGNOM"),
                                          QStringLiteral("COD"));
  auto plan = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("ASIGCUR"),
                                   QStringLiteral("NIV_CUR"));
  TableDataset temp(&bases);
  temp.setDatabaseName(tav::data::kTavTerminal);
  temp.setTableName(QStringLiteral("TempAsig"));
  temp.open();

  // Each collected row holds these ten values, then one per option, then hours and groups. The
  // writing loop reads them in that order and takes level, course and subject from positions 0, 1
  // and 3, so a change to this list has to be carried there.
  static const QStringList kIguales = {QStringLiteral("COD_NIVEL"), QStringLiteral("ID_CURSO"),
                                       QStringLiteral("COD_ACTA"),  QStringLiteral("CODASIG"),
                                       QStringLiteral("COD_DPTO"),  QStringLiteral("LLACUR"),
                                       QStringLiteral("LLASIG"),    QStringLiteral("PUNTUA"),
                                       QStringLiteral("VER_ACTAS"), QStringLiteral("VER_BOLET")};
  // Rows are collected first: appending while the study plan is being walked would read and
  // write through the same call stack for no gain.
  std::vector<QVariantList> filas;
  QStringList opciones;
  for (const QChar o : kOpcionesPlan) opciones << QStringLiteral("OPC_") + o;
  plan->forEachRow([&] {
    QVariantList fila;
    for (const QString& c : kIguales) fila << plan->field(c)->value();
    for (const QString& c : opciones) fila << plan->field(c)->value();
    fila << plan->field(QStringLiteral("HORAS"))->value()
         << plan->field(QStringLiteral("GRUPOS"))->value();
    filas.push_back(fila);
    return true;
  });
  for (const QVariantList& fila : filas) {
    temp.append();
    int i = 0;
    for (const QString& c : kIguales) {
      temp.field(c)->setValue(fila[i++]);
    }
    for (const QString& c : opciones) temp.field(c)->setValue(fila[i++]);
    // Kept apart from the plain copies because the hours are rounded first: in the default
    // rounding mode 2.5 is stored as 2 and 3.5 as 4, while a null leaves the field unset.
    const QVariant horas = fila[i++];
    const QVariant grupos = fila[i++];
    const QString nivel = fila[0].toString().trimmed();
    const QString curso = fila[1].toString().trimmed();
    const QString codigo = fila[3].toString().trimmed();
    // Made from the codes in this row instead of copied from ASIGCUR, so the keys agree with the
    // level and course beside them.
    temp.field(QStringLiteral("NIV_CUR"))->setValue(nivel + curso);
    temp.field(QStringLiteral("NIVCURASIG"))->setValue(nivel + curso + codigo);
    // A subject without a row in ASIGNOM is still listed, under a fixed text, so that no row of
    // the plan is lost.
    const QVariant nombre =
        asignaturas->lookup(QStringLiteral("COD"), codigo, QStringLiteral("ASIGNATURA"));
    const QString texto =
        nombre.isNull() ? QStringLiteral("Asignatura desconocida") : nombre.toString().trimmed();
    temp.field(QStringLiteral("ASIGNATUR"))->setValue(texto);
    // Each field takes its own: the hours rounded half to even (the field holds whole hours),
    // the groups as they are.
    if (!horas.isNull())
      temp.field(QStringLiteral("HORAS"))->setValue(std::nearbyint(horas.toDouble()));
    temp.field(QStringLiteral("GRUPOS"))->setValue(grupos);
    temp.post();
  }
}

// The codes come in the order of the NIVELES index.
QStringList CodigosNiveles(const Databases& bases) {
  QStringList codigos;
  auto ds = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  ds->forEachRow([&] {
    codigos << tav::data::text(*ds, QStringLiteral("NIVELES")).trimmed();
    return true;
  });
  return codigos;
}

QStringList CursosDeNivel(const Databases& bases, const QString& nivel) {
  QStringList cursos;
  auto ds = tav::data::openTable(bases, tav::data::kTavDatos, QStringLiteral("NIVCUR"),
                                 QStringLiteral("NIVEL"));
  // A level without courses gives an empty list.
  ds->setFilter(Condition::equal(QStringLiteral("NIVEL"), nivel.trimmed()));
  ds->forEachRow([&] {
    cursos << tav::data::text(*ds, QStringLiteral("CURSO")).trimmed();
    return true;
  });
  // Sorted as text, not as numbers: "10" comes before "2".
  cursos.sort();
  return cursos;
}

}  // namespace tav::setup
