/*
 * Gathers pupils into workstation scratch tables for two kinds of letter: requests for school
 * record books and notices about titles. Both follow the same path: load a small lookup table into
 * memory, create the work table, walk ALUMNOS by its AAN index and append a row for each pupil who
 * qualifies. The study codes in ClavesEstudios link a pupil's NIVEL to a stage; book requests use
 * them to choose pupils, title notices to word the title. Book requests also write a one-row
 * heading table, after the walk because it carries the count.
 */
#include "pupils/oficina/Solicitudes.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QVariantMap>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/matricula/MatriculaAlumnos.h"

namespace tav::pupils {

using dbf::FieldDef;
using dbf::Record;
using dbf::Table;

namespace {

// The parts are trimmed before joining, as the padding of the stored fields would otherwise end up
// inside the full name.
QString nombreAlumno(const data::TableDataset& a) {
  return NombreCompleto(data::text(a, "APELLIDO1").trimmed(), data::text(a, "APELLIDO2").trimmed(),
                        data::text(a, "NOMBRE").trimmed());
}

// The values of the fields Campos of every row of a data table, by the row's Clave (the first
// row of a key wins).
QHash<QString, QVariantMap> filasPor(const common::ContextoPrincipal& p, const QString& tabla,
                                     const QString& clave, const QStringList& campos) {
  // The table is read once into memory so that the walk over the pupils needs a hash lookup and
  // not a search in a second table for each one.
  QHash<QString, QVariantMap> out;
  auto ds = data::openTable(p.Bases, data::kTavDatos, tabla);
  ds->forEachRow([&] {
    // Keys are stored trimmed, so whoever looks one up has to trim it too.
    const QString k = data::text(*ds, clave).trimmed();
    if (out.contains(k)) return true;
    QVariantMap fila;
    for (const QString& c : campos) fila.insert(c, ds->field(c)->value());
    out.insert(k, fila);
    return true;
  });
  return out;
}

dbf::TableDef conTag(QVector<FieldDef> campos, const QString& tag) {
  dbf::TableDef d;
  d.fields = std::move(campos);
  // Without a tag the table has no index. Otherwise the tag's name is also its expression, so it
  // must be the name of one of the fields.
  if (tag.isEmpty()) return d;
  dbf::TagDef t;
  t.name = t.expression = tag;
  d.tags = {t};
  return d;
}

// Copies the pupil's values of these fields into the row.
void copia(const data::TableDataset& a, Record& fila, const QStringList& campos) {
  // The names must exist in both tables, as the same one is used to read and to write.
  for (const QString& c : campos) fila.setValue(c, a.field(c)->value());
}

}  // namespace

ClavesEstudios ClavesEstudios::Lee(const QString& CarpetaDatos) {
  const common::DocIni doc(CarpetaDatos);
  using common::Estudio;
  auto lee = [&](Estudio e) {
    return doc.estudios(e, common::LectorEstudios::PeticionTitulos).trimmed();
  };
  // The values fill the members by position: ESO, BachCN, CFMED, CFSUP. Reordering the struct
  // means reordering this list.
  return {lee(Estudio::ESO), lee(Estudio::BachCN), lee(Estudio::CFMED), lee(Estudio::CFSUP)};
}

// Commas, semicolons, slashes and blanks separate codes, alone or in runs: "11, 12;13/14" gives
// 11, 12, 13 and 14. An empty value gives an empty list, so no level belongs to it.
QStringList CodigosDeEstudio(const QString& Valor) {
  static const QRegularExpression separador(QStringLiteral("[,;/\\s]+"));
  return Valor.split(separador, Qt::SkipEmptyParts);
}

// Compares whole codes, not pieces of text: level "1" does not belong to "11,12", though "11"
// does. A blank level belongs to no study.
bool PerteneceAEstudio(const QString& Nivel, const QString& Valor) {
  const QString n = Nivel.trimmed();
  return !n.isEmpty() && CodigosDeEstudio(Valor).contains(n);
}

TitulosLibro TitulosSolicitud(EtapaLibro Etapa) {
  const QString fp = QStringLiteral(" SOLICITUD DE LIBROS DE CALIFICACIONES DE FORMACIÓN PROFESIONAL");
  switch (Etapa) {
    case EtapaLibro::ESO:
      return {QStringLiteral(" SOLICITUD DE LIBROS DE CALIFICACIONES DE LA ENSEÑANZA BÁSICA"), {},
              QStringLiteral("Libro de Escolaridad de la Enseñanza Básica")};
    case EtapaLibro::Bachillerato:
      return {QStringLiteral(" SOLICITUD DE LIBROS DE CALIFICACIONES DE BACHILLERATO"), {},
              QStringLiteral("Libro de Calificaciones de Bachillerato")};
    case EtapaLibro::GradoMedio:
      return {fp, QStringLiteral("(CICLO FORMATIVO DE GRADO MEDIO)"),
              QStringLiteral("Libro de Calificaciones de Formación Profesional (Ciclo Formativo "
                             "de Grado Medio)")};
    // Leaves the switch for the return below, which also gives the function a result on its last
    // path.
    case EtapaLibro::GradoSuperior:
      break;
  }
  return {fp, QStringLiteral("(CICLO FORMATIVO DE GRADO SUPERIOR)"),
          QStringLiteral("Libro de Calificaciones de Formación Profesional (Ciclo Formativo de "
                         "Grado Superior)")};
}

QString PlantillaLibro(AccionLibro Accion) {
  return Accion == AccionLibro::NuevoLibro ? QStringLiteral("SolLibro.TLA")
                                           : QStringLiteral("CarLibro.TLA");
}

dbf::TableDef DefSolicitudLibros() {
  return conTag({FieldDef::C("EXPED", 6), FieldDef::C("AAN", 50), FieldDef::C("SEXO", 1),
                 FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3),
                 FieldDef::C("GRUPO", 2), FieldDef::D("FENAC"), FieldDef::C("NATDE", 30),
                 FieldDef::C("PROVNATDE", 15), FieldDef::C("NACION", 25),
                 FieldDef::C("CENTROPROC", 40), FieldDef::C("DIRECTOR", 40),
                 FieldDef::C("DIRECCION", 40), FieldDef::C("LOCALIDAD", 30),
                 FieldDef::C("PROVINCIA", 15), FieldDef::C("CP", 5)},
                QStringLiteral("AAN"));
}

// No tag, since SolicitudLibros appends a single row. NUMERO holds how many pupils were written to
// the other table.
dbf::TableDef DefTitulosLibros() {
  return conTag({FieldDef::C("TITULO", 100), FieldDef::C("SUBTITULO", 100),
                 FieldDef::N("NUMERO", 10), FieldDef::C("TEXTO", 100)},
                {});
}

dbf::TableDef DefAvisoTitulos() {
  return conTag({FieldDef::C("EXPED", 6), FieldDef::C("AAN", 50), FieldDef::C("SEXO", 1),
                 FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3),
                 FieldDef::C("GRUPO", 2), FieldDef::C("TITULO", 100),
                 FieldDef::C("CORREONOM", 40), FieldDef::C("CORREOSEXO", 1),
                 FieldDef::C("CORREODOM", 40), FieldDef::C("CORREOLOC", 30),
                 FieldDef::C("CORREOCP", 5)},
                QStringLiteral("AAN"));
}

int SolicitudLibros(const common::ContextoPrincipal& p, EtapaLibro Etapa, AccionLibro Accion,
                    const ClavesEstudios& Claves) {
  struct Fila {
    const QString* clave;
    const char *nuevo, *peticion;
  };
  // Indexed by the value of EtapaLibro, so the rows must stand in the enum's order. Each has the
  // codes of the stage, then the pupil's flag for a new book and the one for the other action. The
  // two vocational grades share their flags, NLFP and PLFP, so what keeps them apart is the level
  // test alone.
  const Fila etapas[] = {{&Claves.ESO, "NLESO", "PLESO"},
                         {&Claves.BachCN, "NLBAC", "PLBAC"},
                         {&Claves.CFMED, "NLFP", "PLFP"},
                         {&Claves.CFSUP, "NLFP", "PLFP"}};
  const Fila& e = etapas[int(Etapa)];
  const QString bandera =
      QLatin1String(Accion == AccionLibro::NuevoLibro ? e.nuevo : e.peticion);

  // These names are fields of COLEGIOS and of the work table alike, which lets the loop below copy
  // them by name.
  const QStringList datosColegio = {"DIRECTOR", "DIRECCION", "LOCALIDAD", "PROVINCIA", "CP"};
  const auto colegios = filasPor(p, QStringLiteral("COLEGIOS"), "NOMBRE", datosColegio);
  auto tabla = Table::open(CreaTablaTrabajo(p.PathTerminal, kTempLESC, DefSolicitudLibros()),
                           {dbf::OpenMode::Exclusive});
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("AAN"));
  int n = 0;
  alumnos->forEachRow([&] {
    // A pupil needs both: a level among the stage's codes and the flag of the chosen action. A
    // flag left set on a pupil of another stage does not count.
    if (!PerteneceAEstudio(data::text(*alumnos, "NIVEL").trimmed(), *e.clave) ||
        !alumnos->field(bandera)->asBoolean())
      return true;
    Record fila = tabla->blank();
    copia(*alumnos, fila,
          {"EXPED", "TURNO", "NIVEL", "CURSO", "GRUPO", "SEXO", "FENAC", "NATDE", "PROVNATDE",
           "NACION", "CENTROPROC"});
    fila.setValue(QStringLiteral("AAN"), nombreAlumno(*alumnos));
    const auto colegio = colegios.constFind(data::text(*alumnos, "CENTROPROC").trimmed());
    // A school not found in COLEGIOS leaves its five fields blank; the pupil is still written and
    // counted.
    if (colegio != colegios.constEnd())
      for (const QString& c : datosColegio) fila.setValue(c, colegio->value(c));
    tabla->append(fila);
    ++n;
    return true;
  });

  const TitulosLibro t = TitulosSolicitud(Etapa);
  // Written even when no pupil qualified, with NUMERO 0, so the heading does not keep the figures
  // of an earlier request.
  auto cabecera = Table::open(CreaTablaTrabajo(p.PathTerminal, kTempLES_, DefTitulosLibros()),
                              {dbf::OpenMode::Exclusive});
  Record fila = cabecera->blank();
  fila.setValue(QStringLiteral("TITULO"), t.Titulo);
  fila.setValue(QStringLiteral("SUBTITULO"), t.Subtitulo);
  fila.setValue(QStringLiteral("NUMERO"), n);
  fila.setValue(QStringLiteral("TEXTO"), t.Texto);
  cabecera->append(fila);
  return n;
}

// The first two titles are fixed texts and ignore the level; Descripcion is called just for
// vocational training.
QString TextoTitulo(TituloDe Titulo, const QString& Nivel, const ClavesEstudios& Claves,
                    const std::function<std::optional<QString>(const QString&)>& Descripcion) {
  switch (Titulo) {
    case TituloDe::ESO:
      return QStringLiteral("Título de Graduado en Educación Secundaria");
    case TituloDe::Bachillerato:
      return QStringLiteral("Título de Bachillerato LOGSE");
    case TituloDe::FormacionProfesional:
      break;
  }
  const std::optional<QString> descripcion = Descripcion(Nivel.trimmed());
  // A level without a description entry gives an empty title, and so does one found in neither
  // grade's codes.
  if (!descripcion) return {};
  // The higher grade is tested first, so a code listed under both gives "Técnico Superior".
  if (PerteneceAEstudio(Nivel, Claves.CFSUP))
    return QStringLiteral("Título de Técnico Superior en ") + *descripcion;
  if (PerteneceAEstudio(Nivel, Claves.CFMED))
    return QStringLiteral("Título de Técnico en ") + *descripcion;
  return {};
}

int AvisoTitulos(const common::ContextoPrincipal& p, TituloDe Titulo, const QDate& Desde,
                 const QDate& Hasta, const ClavesEstudios& Claves) {
  // One request date per kind of title, picked by the value of TituloDe; the order here must
  // follow the enum.
  const char* const fechas[] = {"FECSOLICIT", "FECSOLICI2", "FECSOLICI3"};
  const QString fecha = QLatin1String(fechas[int(Titulo)]);
  const auto niveles = filasPor(p, QStringLiteral("NIVELES"), "NIVELES", {"DESCRIPCIO"});
  auto descripcion = [&](const QString& nivel) -> std::optional<QString> {
    const auto it = niveles.constFind(nivel);
    // A blank level counts as unknown even if NIVELES has a row with a blank key. An unknown level
    // returns nullopt, unlike a known one whose description is empty, which returns an empty text.
    if (it == niveles.constEnd() || nivel.isEmpty()) return std::nullopt;
    return it->value(QStringLiteral("DESCRIPCIO")).toString().trimmed();
  };
  auto tabla = Table::open(CreaTablaTrabajo(p.PathTerminal, kTempTIT, DefAvisoTitulos()),
                           {dbf::OpenMode::Exclusive});
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("AAN"));
  int n = 0;
  alumnos->forEachRow([&] {
    const QDate d = alumnos->field(fecha)->asDate();
    // Both limits are included: for 1 to 30 September, a request dated the 30th is taken and one
    // of 1 October is not. Pupils without a date are passed over.
    if (!d.isValid() || d < Desde || d > Hasta) return true;
    Record fila = tabla->blank();
    copia(*alumnos, fila,
          {"EXPED", "TURNO", "NIVEL", "CURSO", "GRUPO", "SEXO", "CORREONOM", "CORREODOM",
           "CORREOLOC", "CORREOCP", "CORREOSEXO"});
    fila.setValue(QStringLiteral("AAN"), nombreAlumno(*alumnos));
    // An empty text from TextoTitulo does not drop the pupil: the row is appended with TITULO
    // blank and enters the count.
    fila.setValue(
        QStringLiteral("TITULO"),
        TextoTitulo(Titulo, data::text(*alumnos, "NIVEL").trimmed(), Claves, descripcion));
    tabla->append(fila);
    ++n;
    return true;
  });
  return n;
}

}  // namespace tav::pupils
