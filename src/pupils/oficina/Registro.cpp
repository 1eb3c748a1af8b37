/*
 * Holds the data side of the document register: it creates missing tables, reads the lists of
 * REG_AUX, describes the two books and writes their print tables. Table layouts come from the
 * schema definitions, both for the register's own tables and for the scratch rows copied from
 * them, so a field changed there changes in both. The book definitions are built once and handed
 * out by reference. For printing, the caller passes a dataset already filtered, and its rows are
 * copied field by field in the order they come.
 */
#include "pupils/oficina/Registro.h"

#include <QDir>
#include <memory>

#include "common/TableSchema.h"
#include "core/FileLock.h"
#include "core/UserError.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::pupils {

using common::FolderKind;
using data::CompareOp;
using data::Condition;
using dbf::FieldDef;

namespace {

// The schemas are loaded at the first call and kept in a static, which is why a reference into
// them can be returned and stays valid. A table absent from the Register definitions raises
// SchemaError instead of giving an empty layout.
const common::TableSchema& definicion(const QString& tabla) {
  static const QVector<common::TableSchema> tablas = common::loadTableSchemas();
  const common::TableSchema* t = common::findTable(tablas, tabla, FolderKind::Register);
  if (!t) throw common::SchemaError(QStringLiteral("Falta la definición de la tabla %1").arg(tabla));
  return *t;
}

// Takes over name, type, length and decimals and nothing else of the definition, so a scratch
// field holds the same values as the register's field.
FieldDef campoDe(const QString& tabla, const QString& campo) {
  for (const FieldDef& f : definicion(tabla).def.fields)
    if (f.name == campo) return FieldDef{f.name, f.type, f.length, f.decimals};
  throw common::SchemaError(QStringLiteral("La tabla %1 no tiene el campo %2").arg(tabla, campo));
}

// A scratch table of the workstation folder made anew.
void creaTemporal(const QString& ruta, const dbf::TableDef& def) {
  // The old table is removed rather than emptied, so rows and layout of an earlier print cannot
  // remain.
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
}

DefinicionLibro libroEntradas() {
  DefinicionLibro d;
  d.objeto = QStringLiteral("LibroRegistroEntradasForm");
  d.titulo = QStringLiteral("Libro de Registro de ENTRADAS");
  d.tabla = kEntradas;
  d.nombre = QStringLiteral("Entradas");
  d.hintDesde = QStringLiteral("Entradas a partir de la fecha");
  d.hintHasta = QStringLiteral("Entradas hasta la fecha");
  d.hintImprimir = QStringLiteral("Imprimir el Libro de Entradas entre las fechas seleccionadas");
  d.columnas = {{QStringLiteral("NUMERO"), QStringLiteral("nº Reg.")},
                {QStringLiteral("FECHA"), QStringLiteral("Fecha")},
                {QStringLiteral("CONTENIDO"), QStringLiteral("Contenido"), 44},
                {QStringLiteral("CLASE"), QStringLiteral("Clase")},
                {QStringLiteral("FECH_DOC"), QStringLiteral("Fecha")},
                {QStringLiteral("PROCEDEN"), QStringLiteral("Procedencia"), 24},
                {QStringLiteral("REMITENTE"), QStringLiteral("Remitente"), 24}};
  d.tablaCabecera = QStringLiteral("TempEnt1");
  d.tablaFilas = QStringLiteral("TempEnt0");
  // These names serve three times in EscribeTablasLibro: as layout of the scratch table, as fields
  // read and as fields written. Each must therefore exist in the register table; their order is
  // independent of the grid's columns.
  d.camposFilas = {QStringLiteral("NUMERO"),    QStringLiteral("FECH_DOC"),
                   QStringLiteral("FECHA"),     QStringLiteral("PROCEDEN"),
                   QStringLiteral("REMITENTE"), QStringLiteral("CLASE"),
                   QStringLiteral("CONTENIDO")};
  d.plantilla = QStringLiteral("Entradas.TDO");
  d.ayuda = 70200;
  return d;
}

DefinicionLibro libroSalidas() {
  DefinicionLibro d;
  d.objeto = QStringLiteral("LibroRegistroSalidasForm");
  d.titulo = QStringLiteral("Libro de Registro de SALIDAS");
  d.tabla = kSalidas;
  d.nombre = QStringLiteral("Salidas");
  d.hintDesde = QStringLiteral("salidas a partir de la fecha");
  d.hintHasta = QStringLiteral("Salidas hasta la fecha");
  d.hintImprimir = QStringLiteral("Imprimir el Libro de Salidas entre las fechas indicadas");
  d.columnas = {{QStringLiteral("NUMERO"), QStringLiteral("nº Reg.")},
                {QStringLiteral("FECHA"), QStringLiteral("Fecha")},
                {QStringLiteral("CONTENIDO"), QStringLiteral("Contenido"), 44},
                {QStringLiteral("DESTINATAR"), QStringLiteral("Destinatario"), 24},
                {QStringLiteral("DESTINO"), QStringLiteral("Destino"), 24},
                {QStringLiteral("CLASE"), QStringLiteral("Tipo")}};
  d.tablaCabecera = QStringLiteral("TempSal1");
  d.tablaFilas = QStringLiteral("TempSal0");
  d.camposFilas = {QStringLiteral("NUMERO"),     QStringLiteral("FECHA"),
                   QStringLiteral("DESTINO"),    QStringLiteral("DESTINATAR"),
                   QStringLiteral("CLASE"),      QStringLiteral("CONTENIDO")};
  d.plantilla = QStringLiteral("Salidas.TDO");
  d.ayuda = 70300;
  return d;
}

}  // namespace

// The enum's number is what TIPO stores, as text: Personas gives "2". Renumbering ListaRegistro
// would detach the rows already saved.
QString TipoLista(ListaRegistro lista) { return QString::number(int(lista)); }

void PreparaRegistro(const QString& PathRegistro) {
  const QDir carpeta(PathRegistro);
  if (!QDir().mkpath(PathRegistro))
    throw core::UserError(
        QStringLiteral("No se puede crear la carpeta %1").arg(QDir::toNativeSeparators(PathRegistro)));
  auto falta = [&](const QString& t) { return !dbf::Table::exists(carpeta.filePath(t)); };
  const QStringList tablas = {kEntradas, kSalidas, kRegAux};
  // The usual case, with the three tables present, ends here without touching the lock.
  if (std::none_of(tablas.begin(), tablas.end(), falta)) return;
  core::FileLock bloqueo(carpeta.filePath(QStringLiteral("REGISTRO.LCK")));
  if (bloqueo.tryLock(10000) != core::FileLock::Result::Locked)
    throw core::UserError(QStringLiteral("El registro se está preparando en otro puesto. "
                                         "Inténtelo de nuevo."));
  // Asked again for each table now that the lock is held, since another workstation may have
  // created some of them between the first check and this point; creating those anew would
  // endanger its data.
  for (const QString& t : tablas)
    if (falta(t)) dbf::Table::create(carpeta.filePath(t + QStringLiteral(".DBF")), definicion(t).def);
}

QStringList ConceptosRegistro(const QString& PathRegistro, ListaRegistro lista) {
  data::TableDataset aux;
  aux.setDatabaseName(PathRegistro);
  aux.setTableName(kRegAux);
  aux.setTagName(QStringLiteral("CONCEPTO"));
  aux.setReadOnly(true);
  aux.open();
  // TIPO is compared as text, in the form TipoLista writes it.
  aux.setFilter(Condition::equal(QStringLiteral("TIPO"), TipoLista(lista)));
  QStringList out;
  data::Field* concepto = aux.field(QStringLiteral("CONCEPTO"));
  aux.forEachRow([&] {
    // The field object is fetched once and gives the value of the row being visited. Blank
    // concepts are left out; repeated ones are kept.
    const QString c = concepto->value().toString().trimmed();
    if (!c.isEmpty()) out << c;
    return true;
  });
  return out;
}

// Each valid date adds one condition and the row must meet those present. From 1 December 2004 to
// 31 January 2005, a document of 15 January 2005 passes both; with the first date null, just the
// upper limit is tested. A start later than the end lets no row through.
Condition FiltroFechas(const QDate& desde, const QDate& hasta) {
  std::vector<Condition> partes;
  if (desde.isValid())
    partes.push_back(Condition::compare(QStringLiteral("FECHA"), CompareOp::GreaterEqual, desde));
  if (hasta.isValid())
    partes.push_back(Condition::compare(QStringLiteral("FECHA"), CompareOp::LessEqual, hasta));
  return partes.empty() ? Condition() : Condition::all(partes);
}

const DefinicionLibro& LibroEntradas() {
  // Built at the first call and alive until the program ends, so the forms may keep the reference.
  static const DefinicionLibro d = libroEntradas();
  return d;
}

const DefinicionLibro& LibroSalidas() {
  static const DefinicionLibro d = libroSalidas();
  return d;
}

void EscribeTablasLibro(const DefinicionLibro& libro, const QString& PathTerminal,
                        const data::TableDataset& registro, const QDate& desde,
                        const QDate& hasta) {
  const QDir terminal(PathTerminal);
  const QString cabecera = terminal.filePath(libro.tablaCabecera + QStringLiteral(".DBF"));
  // The header has no index, as it holds a single row.
  creaTemporal(cabecera, {{FieldDef::D(QStringLiteral("DESDE")), FieldDef::D(QStringLiteral("HASTA"))}, {}});
  {
    // The block closes the header table before the rows are dealt with. An invalid date is written
    // as a null value, so an open end of the range prints as an empty field.
    std::unique_ptr<dbf::Table> t = dbf::Table::open(cabecera, {dbf::OpenMode::Exclusive});
    dbf::Record r = t->blank();
    r.setValue(QStringLiteral("DESDE"), desde.isValid() ? QVariant(desde) : QVariant());
    r.setValue(QStringLiteral("HASTA"), hasta.isValid() ? QVariant(hasta) : QVariant());
    t->append(r);
  }

  dbf::TableDef def;
  for (const QString& c : libro.camposFilas) def.fields << campoDe(libro.tabla, c);
  // Indexed by number and by date, so the rows can also be read in either order and not just as
  // they were appended.
  def.tags = {common::makeTag(QStringLiteral("NUMERO"), QStringLiteral("NUMERO"), false, false),
              common::makeTag(QStringLiteral("FECHA"), QStringLiteral("FECHA"), false, false)};
  const QString filas = terminal.filePath(libro.tablaFilas + QStringLiteral(".DBF"));
  creaTemporal(filas, def);
  std::unique_ptr<dbf::Table> t = dbf::Table::open(filas, {dbf::OpenMode::Exclusive});
  QVector<data::Field*> origen;
  // origen runs parallel to camposFilas: position i of one is the source of position i of the
  // other in the copy below, so both must be filled from the same list in the same order.
  for (const QString& c : libro.camposFilas) origen << registro.field(c);
  registro.forEachRow([&] {
    dbf::Record r = t->blank();
    for (int i = 0; i < origen.size(); ++i) r.setValue(libro.camposFilas[i], origen[i]->value());
    t->append(r);
    return true;
  });
}

}  // namespace tav::pupils
