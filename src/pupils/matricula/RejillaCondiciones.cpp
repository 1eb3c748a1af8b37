/*
 * Turns the field names of ALUMNOS into a table of typed conditions and reads a typed column back
 * as pairs of field name and text. The functions share a fixed column layout: number in 0, field
 * name in 1, typed text from 2 on. Reading and clearing rely on it, so a change to the columns
 * must be made in all of them.
 */
#include "pupils/matricula/RejillaCondiciones.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "common/ContextoPrincipal.h"
#include "dbf/Table.h"

namespace tav::pupils {

QStringList CamposDeAlumnos(const common::ContextoPrincipal& p) {
  auto t = dbf::Table::open(QDir(p.PathDatos).filePath(QStringLiteral("ALUMNOS")),
                            {dbf::OpenMode::ReadOnly});
  QStringList out;
  for (const dbf::FieldDef& f : t->fields()) out << f.name;
  return out;
}

QTableWidget* CreaRejillaCondiciones(QWidget* padre, const QStringList& Titulos,
                                     const QStringList& Campos, int Desde) {
  // The first Desde fields get no row: with 50 names and Desde 2 the grid has 48 rows, and row 0
  // shows number 2.
  auto* g = new QTableWidget(int(Campos.size()) - Desde, int(Titulos.size()), padre);
  g->setObjectName(QStringLiteral("SGrid"));
  g->setHorizontalHeaderLabels(Titulos);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(22);
  g->horizontalHeader()->setStretchLastSection(true);
  for (int i = Desde; i < Campos.size(); ++i) {
    const int fila = i - Desde;
    auto* numero = new QTableWidgetItem(QString::number(i));
    auto* campo = new QTableWidgetItem(Campos.at(i));
    // Without the editable flag the name can't be typed over, which matters because
    // TextosDeColumna reads it back as the field of the condition.
    for (QTableWidgetItem* fija : {numero, campo}) fija->setFlags(Qt::ItemIsEnabled);
    g->setItem(fila, 0, numero);
    g->setItem(fila, 1, campo);
    for (int c = 2; c < Titulos.size(); ++c) g->setItem(fila, c, new QTableWidgetItem);
  }
  g->setColumnWidth(0, 40);
  g->setColumnWidth(1, 110);
  for (int c = 2; c < Titulos.size(); ++c) g->setColumnWidth(c, 220);
  return g;
}

QVector<TextoCampo> TextosDeColumna(const QTableWidget& Rejilla, int Columna) {
  QVector<TextoCampo> out;
  for (int f = 0; f < Rejilla.rowCount(); ++f) {
    // A cell with no item counts as empty text. Column 1 is read unchecked because
    // CreaRejillaCondiciones fills it in each row.
    const QTableWidgetItem* celda = Rejilla.item(f, Columna);
    out.push_back({Rejilla.item(f, 1)->text(), celda ? celda->text() : QString()});
  }
  return out;
}

void LimpiaRejilla(QTableWidget& Rejilla) {
  for (int f = 0; f < Rejilla.rowCount(); ++f)
    for (int c = 2; c < Rejilla.columnCount(); ++c)
      if (QTableWidgetItem* celda = Rejilla.item(f, c)) celda->setText({});
}

QLabel* LeyendaFiltros(QWidget* padre, bool Parcial) {
  QString texto = QStringLiteral(
      "El primer caracter del filtro puede ser:\n"
      "'=' - Coincidencia absoluta\n"
      "'#' - Distinto\n"
      "'>' - Mayor que\n"
      "'<' - Menor que");
  if (Parcial)
    texto += QStringLiteral(
        "\nSi el primer caracter no es ninguno de los anteriores, el filtro significará "
        "'Coincidencia parcial'.");
  auto* l = new QLabel(texto, padre);
  l->setObjectName(QStringLiteral("Leyenda"));
  l->setWordWrap(true);
  l->setFixedWidth(260);  // the grid takes the rest of the width
  return l;
}

}  // namespace tav::pupils
