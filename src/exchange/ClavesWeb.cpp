/*
 * Gives pupils their web access codes and prepares the tables those codes are printed from. The
 * set `usados` is the state that ties the assigning calls together: CodigosWebEnUso fills it from
 * the stored codes, and NuevoCodigoWeb checks each draw against it and adds the code it returns.
 * It has to be filled before the first assignment and passed on unchanged between pupils, or a
 * draw could repeat a code already stored. Printing is a separate step that copies what the pupil
 * rows hold at that moment, so codes are assigned first.
 */
#include "exchange/ClavesWeb.h"

#include <sodium.h>

#include <memory>
#include <stdexcept>

#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::exchange {

namespace {

using data::TableDataset;
using dbf::FieldDef;

using tav::core::u;

}  // namespace

QString NuevoCodigoWeb(QSet<QString>& usados) {
  // sodium_init returns 0 the first time and 1 when the library is already initialised, so calling
  // it for every code is harmless; only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium no se pudo iniciar");
  for (;;) {
    QString codigo;
    // randombytes_uniform gives each of the 31 characters the same chance, which a plain remainder
    // of a random byte would not. A code that is already in `usados` is thrown away whole and
    // drawn again.
    for (int i = 0; i < kLongitudCodigoWeb; ++i)
      codigo += kAlfabetoCodigoWeb[randombytes_uniform(uint32_t(kAlfabetoCodigoWeb.size()))];
    if (!usados.contains(codigo)) {
      usados.insert(codigo);
      return codigo;
    }
  }
}

QSet<QString> CodigosWebEnUso(const data::Databases& bases) {
  QSet<QString> usados;
  auto t = data::openTable(bases, data::kTavDatos, u("ALUMNOS"));
  // first() is combined with isEmpty() so that an empty table ends the loop before any field is
  // read.
  for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
    for (const char* campo : {"P_INTERNET", "M_INTERNET", "F_INTERNET"})
      if (const QString c = data::text(*t, u(campo)).trimmed().toUpper(); !c.isEmpty())
        usados.insert(c);
  return usados;
}

void AsignarCodigosWeb(TableDataset& alumnos, const OpcionesCodigosWeb& o, QSet<QString>& usados) {
  const struct {
    const char* codigo;
    const char* dni;
  } campos[] = {{"P_INTERNET", "DNIPADRE"}, {"M_INTERNET", "DNIMADRE"}, {"F_INTERNET", nullptr}};
  alumnos.edit();
  for (const auto& c : campos) {
    if (!o.reemplazar && !data::text(alumnos, u(c.codigo)).trimmed().isEmpty()) continue;
    // The DNI is trimmed before it is cut to ten characters, so leading blanks do not use up the
    // width: "  12345678Z" gives "12345678Z". An empty DNI leaves `nuevo` empty and falls through
    // to the random code below.
    QString nuevo = c.dni && o.usarDni
                        ? data::text(alumnos, u(c.dni)).trimmed().left(kLongitudCodigoWeb)
                        : QString();
    if (nuevo.isEmpty()) nuevo = NuevoCodigoWeb(usados);
    alumnos.field(u(c.codigo))->setValue(nuevo);
  }
  // The row is posted even when all three codes were kept.
  alumnos.post();
}

int AsignarCodigosWebATodos(TableDataset& alumnos, const OpcionesCodigosWeb& o,
                            QSet<QString>& usados) {
  int n = 0;
  for (bool hay = alumnos.first() && !alumnos.isEmpty(); hay; hay = alumnos.next()) {
    // The same `usados` goes to each row, so a code drawn for one pupil is not drawn again for a
    // later one. The count includes pupils whose codes were all kept.
    AsignarCodigosWeb(alumnos, o, usados);
    ++n;
  }
  return n;
}

void PrepararImpresionCodigosWeb(const data::Databases& bases, TableDataset& alumnos,
                                 bool soloActual, const SeleccionCodigosWeb& s) {
  auto tag = [](const char* campo) { return common::makeTag(u(campo), u(campo), false, false); };
  // Field of TempWeb1, its width and how it is filled from the pupil's record.
  struct Campo {
    const char* nombre;
    // Serves both as the column width in TempWeb1 and as the length each value is cut to before it
    // is stored.
    int ancho;
    QStringList origen;  // fields joined by " " (one field: copied)
  };
  // One entry per column, used twice: to define the table and then to fill it, so a column added
  // here needs no other change unless it is built in a way of its own, as AAN is.
  const QList<Campo> campos = {
      {"EXPED", 6, {u("EXPED")}},
      {"AAN", 50, {u("APELLIDO1"), u("APELLIDO2"), u("NOMBRE")}},
      {"SEXO", 1, {u("SEXO")}},
      {"TURNO", 1, {u("TURNO")}},
      {"NIVEL", 5, {u("NIVEL")}},
      {"CURSO", 3, {u("CURSO")}},
      {"GRUPO", 2, {u("GRUPO")}},
      {"TNCG", 11, {u("TNCG")}},
      {"TNCGAAN", 61, {u("TNCGAAN")}},
      {"CORREONOM", 40, {u("CORREONOM")}},
      {"CORREOSEXO", 1, {u("CORREOSEXO")}},
      {"CORREODOM", 40, {u("CORREODOM")}},
      {"CORREOLOC", 30, {u("CORREOLOC")}},
      {"CORREOCP", 5, {u("CORREOCP")}},
      {"P_INTERNET", 10, {u("P_INTERNET")}},
      {"M_INTERNET", 10, {u("M_INTERNET")}},
      {"F_INTERNET", 10, {u("F_INTERNET")}},
      {"PADRE", 40, {u("NOMPADRE"), u("APELLPADRE")}},
      {"P_DIREC", 40, {u("P_DIREC")}},
      {"P_LOCAL", 40, {u("P_LOCAL")}},
      {"P_PROV", 30, {u("P_PROV")}},
      {"P_CP", 5, {u("P_CP")}},
      {"MADRE", 40, {u("NOMMADRE"), u("APELLMADRE")}},
      {"M_DIREC", 40, {u("M_DIREC")}},
      {"M_LOCAL", 40, {u("M_LOCAL")}},
      {"M_PROV", 30, {u("M_PROV")}},
      {"M_CP", 5, {u("M_CP")}},
      {"FAMILIAR", 40, {u("NOMFAM"), u("APELLFAM")}},
      {"F_SEXO", 1, {u("F_SEXO")}},
      {"F_DIREC", 40, {u("DIRECCION")}},
      {"F_LOCAL", 40, {u("LOCALIDAD")}},
      {"F_PROV", 30, {u("PROVINCIA")}},
      {"F_CP", 5, {u("CP")}},
  };
  QVector<FieldDef> defs;
  for (const Campo& c : campos) defs << FieldDef::C(u(c.nombre), c.ancho);
  data::createScratchTable(bases, data::kTavTerminal, u("TempWeb1"), defs,
                           {tag("AAN"), tag("TNCGAAN"), tag("TNCG")});
  auto temp = data::openTable(bases, data::kTavTerminal, u("TempWeb1"), {}, data::Access::Writable);
  // Appends one row built from the record `alumnos` stands on; the caller of the lambda moves the
  // dataset.
  auto copiar = [&] {
    temp->append();
    for (const Campo& c : campos) {
      QString v;
      // AAN is recognised by name because it needs a comma before the first name: "GARCIA",
      // "LOPEZ" and "ANA" give "GARCIA LOPEZ, ANA". Its `origen` list is not read.
      if (QLatin1String(c.nombre) == QLatin1String("AAN")) {
        v = alumnos.field(u("APELLIDO1"))->asString().trimmed() + QLatin1Char(' ') +
            alumnos.field(u("APELLIDO2"))->asString().trimmed() + QStringLiteral(", ") +
            alumnos.field(u("NOMBRE"))->asString().trimmed();
      } else if (c.origen.size() == 2) {
        v = alumnos.field(c.origen[0])->asString().trimmed() + QLatin1Char(' ') +
            alumnos.field(c.origen[1])->asString().trimmed();
      } else {
        v = alumnos.field(c.origen[0])->asString();
      }
      temp->field(u(c.nombre))->setValue(v.left(c.ancho));
    }
    temp->post();
  };
  if (soloActual) {
    if (!alumnos.isEmpty()) copiar();
  } else {
    // The walk moves the caller's dataset, so its place is noted first and restored afterwards; a
    // bookmark of 0 is not gone back to.
    const std::uint32_t donde = alumnos.bookmark();
    for (bool hay = alumnos.first() && !alumnos.isEmpty(); hay; hay = alumnos.next())
      if (data::text(alumnos, u("BAJA")).trimmed().isEmpty()) copiar();
    if (donde) alumnos.gotoBookmark(donde);
  }
  // Releases TempWeb1 once its rows are posted; `copiar` refers to `temp` and must not be called
  // after this.
  temp.reset();

  data::createScratchTable(
      bases, data::kTavTerminal, u("TempWeb0"),
      {FieldDef::C(u("TITULO"), 50), FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5),
       FieldDef::C(u("CURSO"), 3), FieldDef::C(u("GRUPO"), 2)},
      {});
  auto cab = data::openTable(bases, data::kTavTerminal, u("TempWeb0"), {}, data::Access::Writable);
  // TempWeb0 gets a single row with the selection texts; TITULO is not set here.
  cab->append();
  cab->field(u("TURNO"))->setValue(s.turno);
  cab->field(u("NIVEL"))->setValue(s.nivel);
  cab->field(u("CURSO"))->setValue(s.curso);
  cab->field(u("GRUPO"))->setValue(s.grupo);
  cab->post();
}

}  // namespace tav::exchange
