/*
 * Exports the pupils of one course to a .dtg file for a group generator and brings the groups and
 * divisions it assigned back into the tables. On the way out, LeerDatosDtg gathers the data and
 * FicheroDtg lays it out as bytes. On the way back, PlanificarDtg matches the records to pupils by
 * name and only reads, so the plan can be shown through ResumenDtg before AplicarDtg writes it.
 * AplicarDtg turns the plan into text lines, locks the rows, records the work as pending and then
 * writes. AplicarArgumentosDtg repeats the writing from those lines alone.
 */
#include "exchange/GeneradorGrupos.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

#include "common/ClavesAlumno.h"
#include "common/TrabajoPendiente.h"
#include "core/CodePage.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "data/WriteBatch.h"

namespace tav::exchange {

using data::TableDataset;

namespace {

// Stands for a missing group or division, and also fills the 60-byte blocks of the course and plan
// records.
constexpr char kAusente = char(0xFF);

using tav::core::u;

// A group or division letter as a byte counted from the base; 255 when there is none.
char desplazamiento(const QString& valor, QChar base) {
  if (valor.isEmpty()) return kAusente;
  // Only the first character counts. With base A, a letter two codes further on gives 2; one that
  // lies 5 codes below the base wraps to 251.
  return char((CodigoDtg(valor.at(0)) - CodigoDtg(base)) & 0xFF);
}

// The comparable form of a name part: no surrounding or repeated blanks, upper case.
QString normal(const QString& s) { return s.simplified().toUpper(); }

QString claveNombre(const PartesNombre& p) {
  // The separator keeps the parts apart, so that "AB" + "C" and "A" + "BC" do not make the same
  // key.
  return normal(p.Apellido1) + QChar(0x1F) + normal(p.Apellido2) + QChar(0x1F) + normal(p.Nombre);
}

}  // namespace

QByteArray CampoDtg(const QString& texto, int ancho) {
  // The text is encoded before it is cut, so the width counts bytes. A positive width cuts or pads
  // with zero bytes to exactly that size, and a width of 0 leaves the natural length. A text that
  // fills the width gets no closing zero, so callers that need one cut the text shorter first.
  QByteArray b = core::encode(core::CodePage::Cp1252, texto);
  if (ancho > 0) {
    b.truncate(ancho);
    b.append(ancho - b.size(), '\0');
  }
  return b;
}

QString NombreDtg(const QString& apellido1, const QString& apellido2, const QString& nombre) {
  // The cut at 50 leaves one zero byte in the 51-byte name field. PlanificarDtg passes the table's
  // names through this same cut, so both sides must keep the same limit.
  return (apellido1 + u(", ") + apellido2 + u(", ") + nombre).left(50);
}

std::uint8_t EdadDtg(const QDate& nacimiento, const QDate& hoy) {
  if (!nacimiento.isValid()) return 0xFF;
  int edad = hoy.year() - nacimiento.year();
  if (hoy.month() > nacimiento.month()) ++edad;
  return std::uint8_t(edad & 0xFF);
}

// Picks the character from which groups and divisions are counted. "1" or "a" must outnumber both
// of the others: three "1" and two "A" give 1, while two of each give A. Other groups are not
// counted, so a course with only "B", or with no pupils, also falls back to A.
QChar BaseGruposDtg(const QStringList& grupos) {
  const int unos = int(grupos.count(u("1")));
  const int minusculas = int(grupos.count(u("a")));
  const int mayusculas = int(grupos.count(u("A")));
  if (unos > minusculas && unos > mayusculas) return QLatin1Char('1');
  if (minusculas > unos && minusculas > mayusculas) return QLatin1Char('a');
  return QLatin1Char('A');
}

// Writes, in this order, a text header, the subjects, the course, the study plan and the pupils.
// The header carries the counts of subjects, plan rows and pupils, so each must match the records
// that follow. Every record of a kind has the same length: 36 bytes for a subject, 68 for the
// course, 79 for a plan row, and 60 plus 7 for each of the kAsignaturasDtg places for a pupil.
QByteArray FicheroDtg(const DatosDtg& d, const QDate& hoy, QStringList* avisos) {
  const int base = CodigoDtg(d.Base);
  QByteArray f;
  // Header fields have no fixed width; each ends in a blank, the last one included. The base goes
  // in as its numeric code, twice.
  for (const QString& campo : {u("GRUPOS-V5.00E"), QString::number(d.Asignaturas.size()), u("1"),
                               QString::number(d.Plan.size()), QString::number(d.Alumnos.size()),
                               QString::number(base), QString::number(base), u("9999"), u("10")})
    f += CampoDtg(campo, 0) + ' ';

  // The name and code are cut one short of their fields, which leaves a closing zero byte in each.
  for (const auto& [nombre, cod] : d.Asignaturas)
    f += CampoDtg(nombre.left(30), 31) + CampoDtg(cod.left(4), 5);

  f += CampoDtg(d.Curso, 4) + QByteArray(4, '\0') + QByteArray(60, kAusente);

  for (const auto& [curso, asig] : d.Plan)
    f += CampoDtg(curso, 4) + CampoDtg(asig, 5) + QByteArray(10, '\0') + QByteArray(60, kAusente);

  for (const AlumnoDtg& a : d.Alumnos) {
    QByteArray r = CampoDtg(NombreDtg(a.Apellido1, a.Apellido2, a.Nombre), 51);
    r += CampoDtg(a.Curso, 4);
    r += desplazamiento(a.Grupo, d.Base);
    r += '\0';
    // An empty option still takes its byte, as a zero, so that the fields behind it stay in place.
    r += CampoDtg(a.Opcion.left(1), 1);
    r += a.Repite ? 'S' : 'N';
    r += char(EdadDtg(a.FeNac, hoy));
    int ocupados = 0;
    for (const auto& [asig, div] : a.Asignaturas) {
      // A subject whose division is "#" is left out and takes up no place, so it does not count
      // towards the limit either.
      if (div.trimmed() == u("#")) continue;
      // The test comes before adding, so a pupil with exactly kAsignaturasDtg subjects gives no
      // warning. The first one beyond that gives a single warning, if the caller passed a list,
      // and ends the loop.
      if (ocupados == kAsignaturasDtg) {
        if (avisos)
          *avisos << QStringLiteral("%1 (%2): tiene más de %3 asignaturas; las demás no se envían")
                         .arg(NombreDtg(a.Apellido1, a.Apellido2, a.Nombre), a.Exped)
                         .arg(kAsignaturasDtg);
        break;
      }
      r += CampoDtg(asig, 5) + desplazamiento(div, d.Base) + '\0';
      ++ocupados;
    }
    // Unused places are filled with an empty code and the absent mark, which keeps the pupil's
    // record at its full length.
    for (; ocupados < kAsignaturasDtg; ++ocupados) r += QByteArray(5, '\0') + kAusente + '\0';
    f += r;
  }
  return f;
}

// Collects the subjects, the plan rows of the level and course, and the pupils of the shift, level
// and course with their subjects. An empty year takes pupils of every year.
DatosDtg LeerDatosDtg(const data::Databases& bases, const QString& turno, const QString& nivel,
                      const QString& curso, const QString& ano) {
  DatosDtg d;
  d.Curso = curso;
  {
    auto t = data::openTable(bases, data::kTavDatos, u("ASIGNOM"));
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
      d.Asignaturas.append({data::text(*t, u("ASIGNATURA")), data::text(*t, u("COD"))});
  }
  {
    auto t = data::openTable(bases, data::kTavDatos, u("ASIGCUR"));
    // NIV_CUR holds level and course run together with no separator, so the comparison joins them
    // the same way.
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
      if (data::text(*t, u("NIV_CUR")) == nivel + curso)
        d.Plan.append({data::text(*t, u("ID_CURSO")), data::text(*t, u("CODASIG"))});
  }
  auto asignaturas = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
  auto t = data::openTable(bases, data::kTavDatos, u("ALUMNOS"));
  QStringList grupos;
  for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) {
    if (!ano.isEmpty() && data::text(*t, u("ANO")) != ano) continue;
    if (data::text(*t, u("TURNO")) != turno || data::text(*t, u("NIVEL")) != nivel ||
        data::text(*t, u("CURSO")) != curso)
      continue;
    AlumnoDtg a;
    a.Exped = data::text(*t, u("EXPED"));
    a.Apellido1 = data::text(*t, u("APELLIDO1"));
    a.Apellido2 = data::text(*t, u("APELLIDO2"));
    a.Nombre = data::text(*t, u("NOMBRE"));
    a.Curso = data::text(*t, u("CURSO"));
    a.Grupo = data::text(*t, u("GRUPO"));
    a.Opcion = data::text(*t, u("OPCION"));
    a.Repite = t->field(u("REPITE"))->asBoolean();
    a.FeNac = t->field(u("FENAC"))->asDate();
    // The table is opened once by EXPED and narrowed to one pupil at a time; equal limits leave
    // just that pupil's rows.
    asignaturas->setRange(a.Exped, a.Exped);
    for (bool h = asignaturas->first() && !asignaturas->isEmpty(); h; h = asignaturas->next())
      a.Asignaturas.append(
          {data::text(*asignaturas, u("ASIG")), data::text(*asignaturas, u("DIV"))});
    grupos << a.Grupo;
    d.Alumnos.append(a);
  }
  // The base depends on the groups of all the pupils chosen, so it can only be worked out after
  // the loop.
  d.Base = BaseGruposDtg(grupos);
  return d;
}

// Completes or refuses the chosen file name. "grupos" becomes "grupos.dtg", "grupos.DTG" is kept
// as it is, and "grupos.txt" is refused. Text after the last dot counts as the extension, so
// "clase.2b" is refused too.
QString RutaDtg(const QString& elegido) {
  const QFileInfo f(elegido);
  if (elegido.trimmed().isEmpty() || f.fileName() == u("-"))
    throw core::UserError(QStringLiteral("Nombre de archivo erróneo"));
  if (f.suffix().isEmpty()) return elegido + u(".dtg");
  if (f.suffix().compare(u("dtg"), Qt::CaseInsensitive) != 0)
    throw core::UserError(QStringLiteral("Extensión de archivo erróneo"));
  return elegido;
}

int PlanDtg::alumnosQueCambian() const {
  // Cambios also holds pupils that were found but keep everything as it was, so its size is the
  // number found and not the number changed.
  return int(
      std::count_if(Cambios.begin(), Cambios.end(), [](const Cambio& c) { return c.cambia(); }));
}

namespace {

const QString kTipoTrabajo = QStringLiteral("ImportacionGeneradorGrupos");
// Separates the values of one recorded line. A tab inside a value would shift those behind it;
// grupoValido and letraValida refuse one in a new group or division.
const QChar kSeparador = QLatin1Char('\t');

// A value as the user can read it in a message: a character that shows nothing is named by its
// code.
QString visible(const QString& valor) {
  // A tab comes out as "<código 9>" and a blank as "<código 32>", so the message does not show an
  // empty pair of quotes.
  QString out;
  for (const QChar c : valor)
    out +=
        c.isPrint() && !c.isSpace() ? QString(c) : QStringLiteral("<código %1>").arg(c.unicode());
  return out;
}

// A group or division letter the tables can hold: one visible character.
bool letraValida(const QString& valor) {
  // Wider than grupoValido: a sign such as "#" passes here but cannot be a group.
  return valor.size() == 1 && valor[0].isPrint() && !valor[0].isSpace();
}

// A group the generator may form: one letter or one digit, whatever the base the file counts
// from ("1", "A" or "a"). A sign, a blank or a control character is no group of any school.
bool grupoValido(const QString& valor) {
  if (valor.size() != 1) return false;
  const QChar c = valor[0];
  return c.isDigit() || (c.isLetter() && (c.isUpper() || c.isLower()));
}

QString claveCurso(const QString& turno, const QString& nivel, const QString& curso) {
  return turno + QChar(0x1F) + nivel + QChar(0x1F) + curso;
}

// The groups the school has for each shift, level and course: those of its pupils and those its
// teaching load names.
QHash<QString, QSet<QString>> gruposPorCurso(const data::Databases& bases) {
  QHash<QString, QSet<QString>> grupos;
  auto anade = [&](const TableDataset& t) {
    // Blank groups are left out, so a pupil without a group does not make the empty one count as
    // known.
    const QString g = data::text(t, u("GRUPO")).trimmed();
    if (!g.isEmpty())
      grupos[claveCurso(data::text(t, u("TURNO")), data::text(t, u("NIVEL")),
                        data::text(t, u("CURSO")))]
          .insert(g);
  };
  {
    auto t = data::openTable(bases, data::kTavDatos, u("ALUMNOS"));
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) anade(*t);
  }
  // The teaching load table may be absent; the pupils' groups then stand alone.
  if (data::tableExists(bases, data::kTavDatos, u("PROFASIG"))) {
    auto t = data::openTable(bases, data::kTavDatos, u("PROFASIG"));
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) anade(*t);
  }
  return grupos;
}

// The pupil's row of ALUMASG for a subject (the first one, as the file has one per subject).
bool buscaAsignatura(TableDataset& asignaturas, const QString& exped, const QString& cod) {
  // Finding the subject leaves the table on its row, and the callers rely on that to read, edit or
  // take the record number. The range stays set to this pupil afterwards.
  asignaturas.setRange(exped, exped);
  for (bool h = asignaturas.first() && !asignaturas.isEmpty(); h; h = asignaturas.next())
    if (data::text(asignaturas, u("ASIG")) == cod) return true;
  return false;
}

// One pupil's recorded changes, as ArgumentosDtg writes them: the EXPED, the group, then pairs of
// subject code and division.
struct Argumento {
  QString Exped, Grupo;
  QVector<QPair<QString, QString>> Asignaturas;
};

Argumento leeArgumento(const QString& linea) {
  const QStringList partes = linea.split(kSeparador);
  Argumento a;
  a.Exped = partes.value(0);
  a.Grupo = partes.value(1);
  // Splitting keeps empty parts, so a division to be cleared survives as an empty second half. A
  // last code without its division is dropped.
  for (qsizetype i = 2; i + 1 < partes.size(); i += 2)
    a.Asignaturas.append({partes[i], partes[i + 1]});
  return a;
}

// Writes the recorded changes; rows already as recorded are left alone, so a second run after a
// partial one only finishes it.
void escribe(TableDataset& alumnos, TableDataset& asignaturas, const QStringList& argumentos,
             const std::function<void(int)>& trasAlumno) {
  int hechos = 0;
  for (const QString& linea : argumentos) {
    const Argumento a = leeArgumento(linea);
    // A pupil whose row is gone is passed over without an error. The group is compared with the
    // table as it is now, not with the plan.
    if (alumnos.findKey(a.Exped) && data::text(alumnos, u("GRUPO")) != a.Grupo) {
      alumnos.edit();
      alumnos.field(u("GRUPO"))->setValue(a.Grupo);
      // The group is part of the pupil's stored keys: listings and filters read those.
      common::EscribeClavesAlumno(alumnos);
      alumnos.post();
    }
    for (const auto& [cod, div] : a.Asignaturas) {
      // The search comes first because it places the table on the row whose division is then
      // compared and edited.
      if (!buscaAsignatura(asignaturas, a.Exped, cod) || data::text(asignaturas, u("DIV")) == div)
        continue;
      asignaturas.edit();
      asignaturas.field(u("DIV"))->setValue(div);
      asignaturas.post();
    }
    // Called for each line, even when nothing had to be written, so the count reaches the number
    // of lines.
    if (trasAlumno) trasAlumno(++hechos);
  }
}

// Opens both tables for writing and locks every row the work may change, in both, before
// anything is written: a row held by another workstation stops it with nothing written.
struct TablasDtg {
  // The batches are built from the tables, so the tables must be declared first: members are
  // created in this order and destroyed in reverse, batches before tables.
  std::unique_ptr<TableDataset> alumnos, asignaturas;
  std::unique_ptr<data::WriteBatch> loteAlumnos, loteAsignaturas;

  TablasDtg(const data::Databases& bases, const QStringList& argumentos)
      : alumnos(data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("EXPED"),
                                data::Access::Writable)),
        asignaturas(data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"),
                                    data::Access::Writable)),
        loteAlumnos(std::make_unique<data::WriteBatch>(*alumnos)),
        loteAsignaturas(std::make_unique<data::WriteBatch>(*asignaturas)) {
    // The searches move the tables from row to row, so the record numbers are gathered first and
    // locked together. Rows that already hold the recorded value are included, and those not found
    // are skipped.
    std::vector<std::uint32_t> filasAlumnos, filasAsignaturas;
    for (const QString& linea : argumentos) {
      const Argumento a = leeArgumento(linea);
      if (alumnos->findKey(a.Exped)) filasAlumnos.push_back(alumnos->recno());
      for (const auto& asig : a.Asignaturas)
        if (buscaAsignatura(*asignaturas, a.Exped, asig.first))
          filasAsignaturas.push_back(asignaturas->recno());
    }
    loteAlumnos->lockRows(filasAlumnos);
    loteAsignaturas->lockRows(filasAsignaturas);
  }
};

}  // namespace

// Puts each record in one of three lists: no pupil of that name, several, or exactly one, which
// goes to Cambios even when nothing changes. Invalid values are gathered in Errores instead of
// stopping at the first, so the user sees them together. Their change stays in the plan too, and
// AplicarDtg must therefore check Errores before writing.
PlanDtg PlanificarDtg(const data::Databases& bases, const QVector<RegistroDtg>& registros) {
  // Every pupil under the name the file would carry for it (cut as the file cuts it), so that a
  // long name still meets itself.
  struct Alumno {
    QString grupo, curso, cursoLegible;
  };
  // A list for each name, because pupils can share one. Pupils of every course take part, not just
  // those of the course exported.
  QHash<QString, QStringList> porNombre;
  QHash<QString, Alumno> alumnoDe;
  {
    auto t = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("EXPED"));
    for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next()) {
      const QString exped = data::text(*t, u("EXPED"));
      const PartesNombre p =
          PartirNombreDtg(NombreDtg(data::text(*t, u("APELLIDO1")), data::text(*t, u("APELLIDO2")),
                                    data::text(*t, u("NOMBRE"))));
      porNombre[claveNombre(p)] << exped;
      alumnoDe[exped] = {
          data::text(*t, u("GRUPO")),
          claveCurso(data::text(*t, u("TURNO")), data::text(*t, u("NIVEL")),
                     data::text(*t, u("CURSO"))),
          (data::text(*t, u("CURSO")) + QStringLiteral("º ") + data::text(*t, u("NIVEL")) +
           QStringLiteral(" turno ") + data::text(*t, u("TURNO")))
              .simplified()};
    }
  }
  const QHash<QString, QSet<QString>> grupos = gruposPorCurso(bases);
  auto asignaturas = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
  PlanDtg plan;
  for (qsizetype i = 0; i < registros.size(); ++i) {
    const RegistroDtg& r = registros[i];
    const QStringList expedientes = porNombre.value(claveNombre(PartirNombreDtg(r.Nombre)));
    if (expedientes.isEmpty()) {
      plan.SinCoincidencia << r.Nombre;
      continue;
    }
    // Nothing in the name tells these pupils apart, so none is touched. Long names that differ
    // only after the cut at 50 characters end up here too.
    if (expedientes.size() > 1) {
      plan.Ambiguos << r.Nombre;
      continue;
    }
    const QString quien = QStringLiteral("Registro %1 (%2, expediente %3)")
                              .arg(i + 1)
                              .arg(r.Nombre.simplified(), expedientes.first());
    const Alumno alumno = alumnoDe.value(expedientes.first());
    PlanDtg::Cambio c;
    c.Exped = expedientes.first();
    // A single blank keeps the group the pupil has. An empty group is not a blank: if the pupil
    // has a group, it counts as a change and grupoValido refuses it.
    c.Grupo = r.Grupo == u(" ") ? alumno.grupo : r.Grupo;
    if (c.Grupo != alumno.grupo) {
      // The generator distributes the course into groups, new ones included: a group no pupil
      // or teacher of the course is in yet is taken, and named in the question before anything
      // is written. Only what cannot be a group refuses the file.
      if (!grupoValido(c.Grupo))
        plan.Errores << QStringLiteral("%1: «%2» no puede ser un grupo (un grupo es una letra o "
                                       "una cifra)")
                            .arg(quien, visible(c.Grupo));
      else if (!grupos.value(alumno.curso).contains(c.Grupo) &&
               !plan.GruposNuevos[alumno.cursoLegible].contains(c.Grupo))
        plan.GruposNuevos[alumno.cursoLegible] << c.Grupo;
      c.cambiaGrupo = true;
    }
    for (const auto& [cod, div] : r.Asignaturas) {
      if (!buscaAsignatura(*asignaturas, c.Exped, cod)) continue;  // a subject it does not take
      // A division left blank becomes empty, which clears the stored one and is valid; anything
      // else must be one visible character.
      const QString nueva = div.trimmed();
      if (data::text(*asignaturas, u("DIV")) == nueva) continue;
      if (!nueva.isEmpty() && !letraValida(nueva))
        plan.Errores << QStringLiteral("%1: la división «%2» de %3 no es válida")
                            .arg(quien, visible(div), cod);
      c.Asignaturas.append({cod, nueva});
    }
    plan.Cambios.append(c);
  }
  return plan;
}

QString RechazoDtg(const PlanDtg& plan) {
  // Caps the list so the message stays readable: with 18 errors, 15 are shown and the last line
  // says "... y 3 más".
  constexpr int kMostrados = 15;
  QString s = QStringLiteral("El archivo no se ha importado: no se ha cambiado ningún alumno.\n");
  for (int i = 0; i < plan.Errores.size() && i < kMostrados; ++i) s += u("\n") + plan.Errores[i];
  if (plan.Errores.size() > kMostrados)
    s += QStringLiteral("\n... y %1 más").arg(plan.Errores.size() - kMostrados);
  return s;
}

const QString& TipoTrabajoDtg() { return kTipoTrabajo; }

// Makes one tab-separated line for each pupil that changes. The group is written even if only a
// division changes; escribe then finds it equal and leaves the pupil's row alone. The lines must
// suffice by themselves, since AplicarArgumentosDtg gets no plan.
QStringList ArgumentosDtg(const PlanDtg& plan) {
  QStringList out;
  for (const PlanDtg::Cambio& c : plan.Cambios) {
    if (!c.cambia()) continue;
    QStringList partes{c.Exped, c.Grupo};
    for (const auto& [cod, div] : c.Asignaturas) partes << cod << div;
    out << partes.join(kSeparador);
  }
  return out;
}

// The order matters. Errors refuse the whole plan before a table is opened for writing, and a plan
// without changes leaves no locks or pending work behind. The rows are locked before the work is
// recorded, so a failed lock records nothing. The record is made before the first write, and
// Terminado is reached only if escribe returns without throwing.
void AplicarDtg(const data::Databases& bases, const QString& carpetaDatos, const PlanDtg& plan,
                const std::function<void(int)>& trasAlumno, const core::InstallRoot* raiz) {
  if (!plan.Errores.isEmpty()) throw core::UserError(RechazoDtg(plan));
  const QStringList argumentos = ArgumentosDtg(plan);
  if (argumentos.isEmpty()) return;
  TablasDtg t(bases, argumentos);
  common::TrabajoPendiente trabajo(carpetaDatos, kTipoTrabajo, argumentos, raiz);
  escribe(*t.alumnos, *t.asignaturas, argumentos, trasAlumno);
  trabajo.Terminado();
}

// Does the recorded work again from its lines, taking its own locks. Pupils already written are
// left as they are, so it can follow a run that stopped halfway. It neither records the work nor
// marks it finished.
void AplicarArgumentosDtg(const data::Databases& bases, const QStringList& argumentos) {
  TablasDtg t(bases, argumentos);
  escribe(*t.alumnos, *t.asignaturas, argumentos, {});
}

// With 30 pupils found, 12 of them changing, 2 names not found and 1 ambiguous, the first three
// figures are 12, 18 and 3. The change count fills both places marked %1.
QString ResumenDtg(const PlanDtg& plan) {
  const int cambian = plan.alumnosQueCambian();
  const int rechazados = int(plan.SinCoincidencia.size() + plan.Ambiguos.size());
  QString s = QStringLiteral(
                  "Alumnos cambiados de grupo o división: %1\n"
                  "Alumnos sin cambios: %2\n"
                  "Alumnos rechazados: %3\n\n"
                  "Alumnos encontrados: %4 (con cambios: %1)\n"
                  "Alumnos no encontrados: %5\nAlumnos ambiguos (homónimos): %6")
                  .arg(cambian)
                  .arg(plan.Cambios.size() - cambian)
                  .arg(rechazados)
                  .arg(plan.Cambios.size())
                  .arg(plan.SinCoincidencia.size())
                  .arg(plan.Ambiguos.size());
  if (!plan.GruposNuevos.isEmpty()) {
    s += QStringLiteral("\n\nGrupos nuevos, que hasta ahora no tenía el curso:");
    for (auto i = plan.GruposNuevos.cbegin(); i != plan.GruposNuevos.cend(); ++i) {
      // The groups stand in the order the records named them, so a copy is sorted and the plan
      // stays as it was.
      QStringList nuevos = i.value();
      nuevos.sort();
      s += QStringLiteral("\n  %1: %2").arg(i.key(), nuevos.join(u(", ")));
    }
  }
  constexpr int kMostrados = 15;
  // An empty list adds nothing, not even its title.
  auto lista = [&](const QString& titulo, const QStringList& nombres) {
    if (nombres.isEmpty()) return;
    s += u("\n\n") + titulo;
    for (int i = 0; i < nombres.size() && i < kMostrados; ++i) s += u("\n  ") + nombres[i];
    if (nombres.size() > kMostrados)
      s += QStringLiteral("\n  ... y %1 más").arg(nombres.size() - kMostrados);
  };
  lista(QStringLiteral("No encontrados (no se cambian):"), plan.SinCoincidencia);
  lista(QStringLiteral("Ambiguos (no se cambian):"), plan.Ambiguos);
  return s;
}

}  // namespace tav::exchange
