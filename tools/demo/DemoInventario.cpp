/*
 * Fills the four inventory tables from constant arrays: rooms, articles, stock by room, and the
 * history of purchases and removals. The stock rows drive the history: as they are written, their
 * units are summed by article, and those sums become the purchase rows, so the two stay in step
 * when the stock list is edited. Codes tie the arrays together and nothing here checks them, so a
 * room or article code used in the stock list must also stand in its own list.
 */
#include "DemoInventario.h"

#include <QDate>
#include <QMap>
#include <memory>

#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::demo {

using data::TableDataset;

namespace {

// The caller owns the dataset, which is destroyed when the pointer leaves its scope.
std::unique_ptr<TableDataset> abrir(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla)));
}

// Appends one record. The map is walked in key order, not in the order the caller wrote the pairs,
// so no field may depend on another having been set before it. Each key must name a column of the
// table, as the field found is used at once.
void fila(TableDataset& t, const QVariantMap& valores) {
  t.append();
  for (auto it = valores.begin(); it != valores.end(); ++it) t.field(it.key())->setValue(it.value());
  t.post();
}

struct LocalDemo {
  // codigo and tipo are converted as Latin-1 and descripcion as UTF-8, so accents belong only in
  // descripcion.
  const char *codigo, *descripcion, *tipo;
  double ancho, largo;
  int puestos;
};

// kExistencias places units by these codes, so a code renamed here must be renamed there too.
const LocalDemo kLocales[] = {
    {"A101", "AULA 1º ESO A", "1", 7.5, 8.0, 30},  {"A102", "AULA 1º ESO B", "1", 7.5, 8.0, 30},
    {"A201", "AULA 2º ESO A", "1", 7.5, 8.0, 30},  {"A202", "AULA 2º ESO B", "1", 7.5, 8.0, 30},
    {"LQUI", "LABORATORIO DE QUÍMICA", "2", 9.0, 12.0, 24},
    {"LBIO", "LABORATORIO DE BIOLOGÍA", "2", 9.0, 12.0, 24},
    {"TALL", "TALLER DE TECNOLOGÍA", "2", 10.0, 14.0, 24},
    {"GIMN", "GIMNASIO", "3", 18.0, 30.0, 60},     {"PATI", "PATIO", "3", 40.0, 50.0, 0},
    {"MUSI", "AULA DE MÚSICA", "4", 8.0, 10.0, 30}, {"BIBL", "BIBLIOTECA", "6", 12.0, 15.0, 48},
    {"SPRO", "SALA DE PROFESORES", "5", 8.0, 12.0, 40},
};

struct ArticuloDemo {
  // marca is converted as Latin-1, unlike descripcion and proveedor, so it must stay plain ASCII.
  const char *codigo, *descripcion, *proveedor, *marca;
  double valor;
  bool individual;
};

// An article needs a row in kExistencias to get a purchase row, because the history is built from
// the stock and not from this list.
const ArticuloDemo kArticulos[] = {
    {"00001", "MESA DE ALUMNO", "MOBILIARIO ESCOLAR S.A.", "", 48.50, false},
    {"00002", "SILLA DE ALUMNO", "MOBILIARIO ESCOLAR S.A.", "", 29.90, false},
    {"00003", "MESA DE PROFESOR", "MOBILIARIO ESCOLAR S.A.", "", 135.00, false},
    {"00004", "PIZARRA DIGITAL", "INFORMÁTICA EDUCATIVA S.L.", "PROMETHEAN", 1450.00, false},
    {"00005", "PROYECTOR", "INFORMÁTICA EDUCATIVA S.L.", "EPSON", 520.00, false},
    {"00006", "ORDENADOR PORTÁTIL", "INFORMÁTICA EDUCATIVA S.L.", "LENOVO", 610.00, false},
    {"00007", "MICROSCOPIO", "MATERIAL CIENTÍFICO S.A.", "OPTIKA", 310.00, false},
    {"00008", "CAMPANA EXTRACTORA", "MATERIAL CIENTÍFICO S.A.", "", 2300.00, true},
    {"00009", "BANCO DE TRABAJO", "FERRETERÍA INDUSTRIAL", "", 410.00, false},
    {"00010", "COLCHONETA", "DEPORTES ESCOLARES", "", 45.00, false},
    {"00011", "PIANO DIGITAL", "MÚSICA Y ARTE", "YAMAHA", 890.00, true},
    {"00012", "ESTANTERÍA METÁLICA", "MOBILIARIO ESCOLAR S.A.", "", 95.00, false},
};

// Where the units stand: article, room, department, units.
struct ExistenciaDemo {
  // depart is empty for units that belong to no department.
  const char *articulo, *local, *depart;
  int unidades;
};

// An article has one row per room at most. The desks, 00001, add up to 30 + 30 + 30 + 28 = 118.
const ExistenciaDemo kExistencias[] = {
    {"00001", "A101", "", 30}, {"00001", "A102", "", 30}, {"00001", "A201", "", 30},
    {"00001", "A202", "", 28}, {"00002", "A101", "", 30}, {"00002", "A102", "", 30},
    {"00002", "A201", "", 30}, {"00002", "A202", "", 30}, {"00002", "BIBL", "", 48},
    {"00003", "A101", "", 1},  {"00003", "A102", "", 1},  {"00003", "A201", "", 1},
    {"00003", "A202", "", 1},  {"00004", "A101", "", 1},  {"00004", "A201", "", 1},
    {"00005", "A102", "", 1},  {"00005", "A202", "", 1},  {"00005", "MUSI", "MUS", 1},
    {"00006", "SPRO", "", 6},  {"00006", "TALL", "TEC", 12}, {"00006", "BIBL", "", 4},
    {"00007", "LBIO", "BYG", 12}, {"00007", "LQUI", "FYQ", 4}, {"00008", "LQUI", "FYQ", 1},
    {"00009", "TALL", "TEC", 6}, {"00010", "GIMN", "EF", 24}, {"00011", "MUSI", "MUS", 1},
    {"00012", "BIBL", "", 10}, {"00012", "SPRO", "", 4},  {"00012", "LBIO", "BYG", 2},
};

}  // namespace

int EscribirInventarioDemo(const QString& carpeta) {
  // Shared by the articles' own date and their purchase rows, so both tell the same day.
  const QDate compra(2024, 9, 2);
  {
    auto locales = abrir(carpeta, "LOCALES");
    // The floor area is worked out from the sides and not listed: 7.5 by 8.0 gives 60.
    for (const LocalDemo& l : kLocales)
      fila(*locales, {{"CODLOCAL", QString::fromLatin1(l.codigo)},
                      {"DESLOCAL", QString::fromUtf8(l.descripcion)},
                      {"TIPO", QString::fromLatin1(l.tipo)},
                      {"ANCHO", l.ancho},
                      {"LARGO", l.largo},
                      {"SUPERFICIE", l.ancho * l.largo},
                      {"PUESTOS", l.puestos}});
  }
  {
    auto articulos = abrir(carpeta, "ARTICULO");
    for (const ArticuloDemo& a : kArticulos)
      fila(*articulos, {{"CODIGO", QString::fromLatin1(a.codigo)},
                        {"DESCRIPCIO", QString::fromUtf8(a.descripcion)},
                        {"PROVEEDOR", QString::fromUtf8(a.proveedor)},
                        {"MARCA", QString::fromLatin1(a.marca)},
                        {"VALOR", a.valor},
                        {"FECHA", compra},
                        {"REG_INDIV", a.individual}});
  }
  // One acquisition per article, of every unit placed, and a few worn-out desks taken out since.
  QMap<QString, int> adquiridas;
  auto inventex = abrir(carpeta, "INVENTEX");
  for (const ExistenciaDemo& e : kExistencias) {
    fila(*inventex, {{"CODARTICUL", QString::fromLatin1(e.articulo)},
                     {"CODLOCAL", QString::fromLatin1(e.local)},
                     {"DEPART", QString::fromLatin1(e.depart)},
                     {"NUMARTICUL", e.unidades}});
    // A code not yet in the map starts at 0, so the microscopes, 00007, go from 0 to 12 and then
    // to 16.
    adquiridas[QString::fromLatin1(e.articulo)] += e.unidades;
  }
  const QString mesas = QStringLiteral("00001");
  auto inventab = abrir(carpeta, "INVENTAB");
  // Two desks more than those placed are bought, to balance the removal below: 118 + 2 = 120, less
  // 2, leaves the 118 in the rooms. The 2 here and the -2 there must change together.
  for (auto it = adquiridas.begin(); it != adquiridas.end(); ++it)
    fila(*inventab, {{"CODARTAB", it.key()},
                     {"FECHAAB", compra},
                     {"OBSAB", QStringLiteral("NUEVA ADQUISICIÓN")},
                     {"NUMAB", it.value() + (it.key() == mesas ? 2 : 0)}});
  fila(*inventab, {{"CODARTAB", mesas},
                   {"FECHAAB", QDate(2025, 6, 20)},
                   {"OBSAB", QStringLiteral("BAJA POR DETERIORO")},
                   {"NUMAB", -2}});
  return int(std::size(kExistencias));
}

}  // namespace tav::demo
