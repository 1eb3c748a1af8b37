/*
 * Fills the working tables that pupil address labels are made from. ElaboraEtiquetas filters
 * ALUMNOS, asks Destino for the addressee and address of each pupil, and writes one row per label.
 * In selectable mode the rows go to a separate table with COGER off, and
 * PreparaEtiquetasSeleccionadas later copies the marked ones to the final table, so it needs that
 * first step done. Both routes end in the table named by kTempEGru, but with different layouts.
 * The small functions in between supply table definitions and pieces of text.
 */
#include "pupils/oficina/Etiquetas.h"

#include <QDate>
#include <QDir>

#include "common/ContextoPrincipal.h"
#include "core/Paths.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/ficha/Domicilio.h"
#include "pupils/matricula/MatriculaAlumnos.h"

namespace tav::pupils {

using dbf::FieldDef;
using dbf::Record;
using dbf::Table;

namespace {

// Values are compared and joined without their padding, so a field holding only spaces counts as
// empty in the tests below.
QString texto(const Record& r, const QString& campo) {
  return r.value(campo).toString().trimmed();
}

// The fields every label table starts with, up to CORREOLOC.
QVector<FieldDef> camposDireccion() {
  return {FieldDef::C("NOMBRE", 20),     FieldDef::C("APELLIDO1", 25),
          FieldDef::C("APELLIDO2", 25),  FieldDef::C("AAN", 40),
          FieldDef::C("TURNO", 1),       FieldDef::C("NIVEL", 5),
          FieldDef::C("CURSO", 3),       FieldDef::C("GRUPO", 2),
          FieldDef::C("NOMPADRE", 20),   FieldDef::C("APELLPADRE", 30),
          FieldDef::C("NOMMADRE", 20),   FieldDef::C("APELLMADRE", 30),
          FieldDef::C("DIRECCION", 40),  FieldDef::C("LOCALIDAD", 30),
          FieldDef::C("TELEFONO", 12),   FieldDef::C("PROVINCIA", 15),
          FieldDef::C("CP", 5),          FieldDef::C("CORREONOM", 40),
          FieldDef::C("CORREOSEXO", 10), FieldDef::C("CORREODOM", 40),
          FieldDef::C("CORREOLOC", 30)};
}

// The tag and its expression are both the field AAN. PreparaEtiquetasSeleccionadas opens its
// source by this tag, so a layout built without it could not be read in name order.
dbf::TableDef conAan(QVector<FieldDef> campos) {
  dbf::TableDef d;
  d.fields = std::move(campos);
  dbf::TagDef aan;
  aan.name = aan.expression = QStringLiteral("AAN");
  d.tags = {aan};
  return d;
}

// The personal fields the selectable labels carry besides the address.
const QStringList kPersonales = {"DNI",    "EXPED",      "NATDE",  "PROVNATDE", "FENAC",
                                 "CODIGOPAIS", "NACION", "NACIONALID", "F_MATRICUL"};

// The fields copied as they are from the pupil into any label table.
const QStringList kCopiados = {"TURNO",     "NIVEL",    "CURSO",      "GRUPO",
                               "NOMBRE",    "APELLIDO1", "APELLIDO2", "DIRECCION",
                               "LOCALIDAD", "CP",        "TELEFONO",  "NOMPADRE",
                               "NOMMADRE",  "APELLPADRE", "APELLMADRE"};

// Looks the file up whatever the case of its name. When nothing is found it returns the plain
// path, so the caller's exists or open call deals with the absence.
QString tablaDatos(const common::ContextoPrincipal& p, const QString& nombre) {
  const QString ruta = QDir(p.PathDatos).filePath(nombre + QStringLiteral(".DBF"));
  const QString hallada = core::findFileNoCase(ruta);
  return hallada.isEmpty() ? ruta : hallada;
}

// NACIONALID of every country of PAISES by its name.
QHash<QString, QString> nacionalidades(const common::ContextoPrincipal& p) {
  // A missing PAISES gives an empty map, and the labels then carry a blank nationality instead of
  // failing. When a country is repeated, the first undeleted row wins.
  QHash<QString, QString> out;
  const QString ruta = tablaDatos(p, QStringLiteral("PAISES"));
  if (!Table::exists(ruta)) return out;
  auto t = Table::open(ruta, {dbf::OpenMode::ReadOnly});
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    const QString pais = texto(r, QStringLiteral("PAIS"));
    if (!out.contains(pais)) out.insert(pais, texto(r, QStringLiteral("NACIONALID")));
  }
  return out;
}

}  // namespace

// Same order as the address table in Destino: default, pupil, father, mother. The list is built on
// the first call and shared by reference afterwards.
const QStringList& OpcionesEtiqueta() {
  static const QStringList o = {QStringLiteral("defecto"), QStringLiteral("alumnos"),
                                QStringLiteral("padre"), QStringLiteral("madre")};
  return o;
}

// "28001" and "Madrid" give "28001. Madrid"; with no postcode the place stands alone, without the
// leading dot.
QString CpYLocalidad(const QString& Cp, const QString& Localidad) {
  return Cp.isEmpty() ? Localidad : Cp + QStringLiteral(". ") + Localidad;
}

// Addressee and address are chosen independently, so a label can name the mother and carry the
// pupil's address. Fields are read through the function a, which leaves this code free of any
// particular table.
DestinoEtiqueta Destino(const ValorAlumno& a, OpcionEtiqueta Dirigida, OpcionEtiqueta Domicilio) {
  DestinoEtiqueta d;
  switch (Dirigida) {
    case OpcionEtiqueta::Defecto:
      d.Nombre = a(QStringLiteral("CORREONOM"));
      d.Sexo = a(QStringLiteral("CORREOSEXO"));
      break;
    case OpcionEtiqueta::Alumnos:
      d.Nombre = a(QStringLiteral("APELLIDO1")) + QLatin1Char(' ') + a(QStringLiteral("APELLIDO2")) +
                 QStringLiteral(", ") + a(QStringLiteral("NOMBRE"));
      d.Sexo = a(QStringLiteral("SEXO"));
      break;
    case OpcionEtiqueta::Padre:
      d.Nombre = a(QStringLiteral("APELLPADRE")) + QStringLiteral(", ") + a(QStringLiteral("NOMPADRE"));
      d.Sexo = QStringLiteral("H");
      break;
    case OpcionEtiqueta::Madre:
      d.Nombre = a(QStringLiteral("APELLMADRE")) + QStringLiteral(", ") + a(QStringLiteral("NOMMADRE"));
      d.Sexo = QStringLiteral("M");
      break;
  }
  // Postcode field and place field of each choice of address.
  static const char* const kLugares[][2] = {
      {"CORREOCP", "CORREOLOC"}, {"CP", "LOCALIDAD"}, {"P_CP", "P_LOCAL"}, {"M_CP", "M_LOCAL"}};
  // The enum value is the index here and in kPartes, so both arrays must follow the order Defecto,
  // Alumnos, Padre, Madre; a new option needs an entry in each.
  const auto& f = kLugares[int(Domicilio)];
  d.Localidad = CpYLocalidad(a(QLatin1String(f[0])), a(QLatin1String(f[1])));
  if (Domicilio == OpcionEtiqueta::Defecto) {
    d.Domicilio = a(QStringLiteral("CORREODOM"));  // composed already, by the pupil record
    return d;
  }
  // The other domiciles are composed from their parts as the mailing address is, so that the
  // label carries the number, floor and door: the line the mailing address would hold.
  static const CamposDomicilio kPartes[] = {kDomicilioAlumno, kDomicilioAlumno, kDomicilioPadre,
                                            kDomicilioMadre};
  // Defecto has already returned, so the first entry of kPartes is only a filler that keeps the
  // indexes aligned. Only Linea1 is used, since the place line was composed above.
  const PartesDomicilio partes = LeerDomicilio(
      [&a](const char* campo) { return a(QLatin1String(campo)); }, kPartes[int(Domicilio)]);
  d.Domicilio = ComponerDomicilioCorreo(partes).Linea1.trimmed();
  return d;
}

// Counts the positions before the starting label, going down each column before moving to the
// next. On a sheet of 8 rows and 3 columns, starting at row 3 of column 2 gives (2 - 1) * 8 + 3 -
// 1 = 10. A position outside the sheet gives 0, as the first label does.
int EtiquetasEnBlanco(int Filas, int Columnas, int Fila, int Columna) {
  if (Filas < 1 || Columnas < 1 || Fila < 1 || Columna < 1 || Fila > Filas || Columna > Columnas)
    return 0;
  return (Columna - 1) * Filas + Fila - 1;
}

// 2024 gives "2024-2025".
QString CursoAcademico(int Ano) { return QStringLiteral("%1-%2").arg(Ano).arg(Ano + 1); }

dbf::TableDef DefEtiquetasGrupo() {
  QVector<FieldDef> f = camposDireccion();
  f << FieldDef::L("COGER");
  return conAan(f);
}

// Source layout for PreparaEtiquetasSeleccionadas, which looks its fields up by name; dropping or
// renaming one here breaks that copy.
dbf::TableDef DefEtiquetasSeleccion() {
  QVector<FieldDef> f = camposDireccion();
  f << FieldDef::L("COGER") << FieldDef::C("DNI", 10) << FieldDef::C("EXPED", 6)
    << FieldDef::C("NATDE", 30) << FieldDef::C("PROVNATDE", 15) << FieldDef::D("FENAC")
    << FieldDef::C("CODIGOPAIS", 3) << FieldDef::C("NACION", 25) << FieldDef::C("NACIONALID", 20)
    << FieldDef::D("F_MATRICUL");
  return conAan(f);
}

// Every field except CURSOACAD is copied from the selectable table, so a field added here must
// also be added to DefEtiquetasSeleccion or be filled separately. COGER is left out because only
// marked rows arrive.
dbf::TableDef DefEtiquetasImpresion() {
  QVector<FieldDef> f = camposDireccion();
  f << FieldDef::C("EXPED", 6) << FieldDef::C("DNI", 10) << FieldDef::C("NATDE", 30)
    << FieldDef::C("PROVNATDE", 15) << FieldDef::D("FENAC") << FieldDef::C("CODIGOPAIS", 3)
    << FieldDef::C("NACION", 25) << FieldDef::C("NACIONALID", 20) << FieldDef::D("F_MATRICUL")
    << FieldDef::C("CURSOACAD", 15);
  return conAan(f);
}

// Returns the number of labels written, or -1 when no pupil meets the conditions. A result of 0 is
// different: pupils matched, but all of them have BAJA filled in. The matches are gathered first
// so that Avance can be given a total.
int ElaboraEtiquetas(const common::ContextoPrincipal& p, const CondicionesEtiquetas& c,
                     bool Seleccionables, const std::function<void(int, int)>& Avance) {
  auto alumnos = Table::open(tablaDatos(p, QStringLiteral("ALUMNOS")), {dbf::OpenMode::ReadOnly});
  const std::pair<const char*, QString> condiciones[] = {
      {"TURNO", c.Turno}, {"NIVEL", c.Nivel}, {"CURSO", c.Curso}, {"GRUPO", c.Grupo}};
  std::vector<Record> elegidos;
  for (std::uint32_t n = 1; n <= alumnos->recordCount(); ++n) {
    if (alumnos->isDeleted(n)) continue;
    Record r = alumnos->read(n);
    bool pasa = true;
    // An empty condition does not restrict, so four empty ones take every undeleted pupil.
    for (const auto& [campo, valor] : condiciones)
      if (!valor.isEmpty() && texto(r, QLatin1String(campo)) != valor) pasa = false;
    if (pasa) elegidos.push_back(std::move(r));
  }
  // Leaves before the working table is created, so this call does not touch the one from an
  // earlier run.
  if (elegidos.empty()) return -1;

  const QHash<QString, QString> paises =
      Seleccionables ? nacionalidades(p) : QHash<QString, QString>();
  const QString ruta =
      CreaTablaTrabajo(p.PathTerminal, Seleccionables ? kTempEGrS : kTempEGru,
                       Seleccionables ? DefEtiquetasSeleccion() : DefEtiquetasGrupo());
  auto tabla = Table::open(ruta, {dbf::OpenMode::Exclusive});
  int escritas = 0, vistos = 0;
  for (const Record& a : elegidos) {
    // Called before the BAJA test, so skipped pupils count too and the progress reaches its total.
    if (Avance) Avance(++vistos, int(elegidos.size()));
    if (!texto(a, QStringLiteral("BAJA")).isEmpty()) continue;
    Record fila = tabla->blank();
    for (const QString& campo : kCopiados) fila.setValue(campo, texto(a, campo));
    fila.setValue(QStringLiteral("AAN"),
                  NombreCompleto(texto(a, "APELLIDO1"), texto(a, "APELLIDO2"), texto(a, "NOMBRE")));
    const DestinoEtiqueta d =
        Destino([&](const QString& campo) { return texto(a, campo); }, c.Dirigida, c.Domicilio);
    fila.setValue(QStringLiteral("CORREONOM"), d.Nombre);
    fila.setValue(QStringLiteral("CORREOSEXO"), d.Sexo);
    fila.setValue(QStringLiteral("CORREODOM"), d.Domicilio);
    fila.setValue(QStringLiteral("CORREOLOC"), d.Localidad);
    fila.setValue(QStringLiteral("COGER"), false);
    if (Seleccionables) {
      // Copied as raw values and not through texto, which keeps FENAC and F_MATRICUL as dates.
      // NACIONALID is looked up from the pupil's NACION instead, and stays blank if that country
      // is not in the map.
      for (const QString& campo : kPersonales)
        if (campo != QLatin1String("NACIONALID")) fila.setValue(campo, a.value(campo));
      fila.setValue(QStringLiteral("NACIONALID"), paises.value(texto(a, QStringLiteral("NACION"))));
    }
    tabla->append(fila);
    ++escritas;
  }
  return escritas;
}

// Returns only the marked pupils copied; the blank rows are not counted, so 0 means nothing was
// marked even if the table has rows.
int PreparaEtiquetasSeleccionadas(const common::ContextoPrincipal& p, int Blancos) {
  const QString ruta = CreaTablaTrabajo(p.PathTerminal, kTempEGru, DefEtiquetasImpresion());
  auto destino = Table::open(ruta, {dbf::OpenMode::Exclusive});
  // Blank rows go in ahead of the pupils to use up the label positions to be skipped. Zero or a
  // negative number adds none.
  for (int i = 0; i < Blancos; ++i) {
    Record vacia = destino->blank();
    destino->append(vacia);
  }
  auto origen = data::openTable(p.Bases, data::kTavTerminal, kTempEGrS, QStringLiteral("AAN"));
  const QString curso = CursoAcademico(p.Ano);
  int copiados = 0;
  origen->forEachRow([&] {
    if (!origen->field(QStringLiteral("COGER"))->asBoolean()) return true;
    Record fila = destino->blank();
    // Driven by the destination's fields, so COGER, which exists only in the source, is never
    // asked for.
    for (const FieldDef& f : destino->fields())
      if (f.name != QLatin1String("CURSOACAD")) fila.setValue(f.name, origen->field(f.name)->value());
    fila.setValue(QStringLiteral("CURSOACAD"), curso);
    destino->append(fila);
    ++copiados;
    return true;
  });
  return copiados;
}

}  // namespace tav::pupils
