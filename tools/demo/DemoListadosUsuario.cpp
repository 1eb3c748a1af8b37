/*
 * Writes two ready-made listing definitions into a data folder, each as one header row and a set
 * of column rows that carry the same CLAVE. Both go through one routine, which takes the field
 * names and sizes from the structure of the listed table and merges them with the titles, places
 * and filters given for a few names. A listing is written only while its header table is empty, so
 * a second run adds nothing. The listed tables must already exist, because their fields become the
 * columns.
 */
#include "DemoListadosUsuario.h"

#include <QMap>
#include <memory>

#include "data/TableDataset.h"

namespace tav::demo {

namespace {

std::unique_ptr<data::TableDataset> abrir(const QString& carpeta, const QString& tabla) {
  return std::unique_ptr<data::TableDataset>(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, tabla));
}

struct Posicion {
  double x, largo;
  QString titulo, filtro;
};

// One listing: its header and a column per field of `datos` (the photograph aside) and per
// calculated name, printed where `posiciones` says, filtered as `filtros` says.
void Escribir(const QString& carpeta, const QString& cabecera, const QString& columnas,
              const QString& datos, const QStringList& calculadas, int clave, const QString& titulo,
              const QMap<QString, Posicion>& posiciones) {
  auto c = abrir(carpeta, cabecera);
  // Only the header table is tested, so a header row of any kind also keeps the columns from being
  // written.
  if (!c->isEmpty()) return;
  c->append();
  const QMap<QString, QVariant> valores = {
      {"CLAVE", clave},    {"TITULO", titulo}, {"SIZEPAG", 9},     {"ANCHOPAG", 210.0},
      {"ALTOPAG", 297.0},  {"ORIENTACIO", 1},  {"NCOLUM", 1},      {"MARGSUP", 10.0},
      {"MARGINF", 10.0},   {"MARGIZQ", 10.0},  {"MARGDER", 10.0},  {"FUENTE", "Arial"},
      {"SIZEFUENTE", 9},   {"BORDES", 2},      {"ALTOLINEA", 5.0}};
  for (auto it = valores.begin(); it != valores.end(); ++it) c->field(it.key())->setValue(it.value());
  c->post();
  auto d = abrir(carpeta, datos);
  auto b = abrir(carpeta, columnas);
  const int n = d->fieldCount();
  auto columna = [&](const QString& nombre, int pos, double largo) {
    // A name missing from `posiciones` still gets its row, at XPOS 0 with its own name as title,
    // `largo` as width and no filter.
    const Posicion p = posiciones.value(nombre, Posicion{0, largo, nombre, {}});
    b->append();
    b->field(QStringLiteral("CLAVE"))->setValue(clave);
    b->field(QStringLiteral("POSCAMPO"))->setValue(pos);
    b->field(QStringLiteral("CAMPO"))->setValue(p.titulo);
    b->field(QStringLiteral("NOMBRE"))->setValue(nombre);
    b->field(QStringLiteral("XPOS"))->setValue(p.x);
    b->field(QStringLiteral("YPOS"))->setValue(0.5);
    b->field(QStringLiteral("LONG"))->setValue(p.largo);
    b->field(QStringLiteral("FILTRO"))->setValue(p.filtro);
    b->post();
  };
  // POSCAMPO follows the field's place in the table, counted from 1; skipping FOTO leaves a gap
  // and does not renumber the fields after it.
  for (int i = 0; i < n; ++i) {
    const data::Field* f = d->field(i);
    if (f->name().compare(QLatin1String("FOTO"), Qt::CaseInsensitive) != 0)
      columna(f->name(), i + 1, 2.0 * f->size());
  }
  // Calculated names are numbered past the table's own fields, FOTO included in the count: with n
  // = 80, NUM_LINEA gets 84, APELLIDOS_NOMBRE 83 and the others 82.
  for (const QString& nombre : calculadas)
    columna(nombre, n + (nombre == QLatin1String("NUM_LINEA") ? 4 : nombre == QLatin1String("APELLIDOS_NOMBRE") ? 3 : 2),
            nombre == QLatin1String("NUM_LINEA") ? 4 : 100);
}

}  // namespace

void EscribirListadosUsuarioDemo(const QString& carpeta) {
  Escribir(carpeta, QStringLiteral("LISTASA"), QStringLiteral("LISTASB"), QStringLiteral("ALUMNOS"),
           {"ASIGNATURAS", "OPTATIVAS", "PENDIENTES", "APELLIDOS_NOMBRE", "NUM_LINEA"}, 1001,
           QStringLiteral("Alumnos de ESO sin Religión"),
           {{"NUM_LINEA", {0.5, 8, "Nº", {}}},
            {"APELLIDOS_NOMBRE", {10, 75, "Alumno", {}}},
            {"CURSO", {87, 10, "Curso", {}}},
            {"GRUPO", {98, 10, "Grupo", {}}},
            {"ASIGNATURAS", {110, 78, "Asignaturas", "#REL"}},
            {"NIVEL", {0, 10, "NIVEL", "=ESO"}}});
  Escribir(carpeta, QStringLiteral("LISTASAP"), QStringLiteral("LISTASBP"), QStringLiteral("PROFESOR"),
           {"NUM_LINEA"}, 2001, QStringLiteral("Profesores por departamento"),
           {{"NUM_LINEA", {0.5, 8, "Nº", {}}},
            {"NOMBRE", {10, 75, "Profesor", {}}},
            {"DEPARTAMEN", {90, 30, "Departamento", {}}},
            {"EMAIL", {125, 60, "Correo", {}}}});
}

}  // namespace tav::demo
