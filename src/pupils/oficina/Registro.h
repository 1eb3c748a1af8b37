#pragma once
// The document register: ENTRADAS (documents received), SALIDAS (documents sent) and REG_AUX (the
// lists of places, persons and units the register's boxes offer), all three in the register
// folder PathRegistro, which every school year and centre of the installation shares. What the
// register form, its definitions form and its two books have in common lives here.
#include <QDate>
#include <QString>
#include <QStringList>

#include "data/Condition.h"

namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

inline const QString kEntradas = QStringLiteral("ENTRADAS");
inline const QString kSalidas = QStringLiteral("SALIDAS");
inline const QString kRegAux = QStringLiteral("REG_AUX");

// The lists of REG_AUX, by their TIPO.
enum class ListaRegistro {
  Lugares = 1,   // "Procedencia/Destino"
  Personas = 2,  // "Remitente/destinatario"
  Unidades = 3,  // "Unidad/Sección"
};
QString TipoLista(ListaRegistro lista);  // "1", "2", "3"

// Creates the register tables missing from the folder (empty, as defined), under a lock so that
// two workstations opening the register of a new installation do not both create them.
void PreparaRegistro(const QString& PathRegistro);

// The values of one list of REG_AUX in the folder, in CONCEPTO order, without trailing blanks.
QStringList ConceptosRegistro(const QString& PathRegistro, ListaRegistro lista);

// The books' date filter: FECHA from `desde` to `hasta`, both included, compared as dates. A null
// date leaves that end open; with both null there is no filter (an empty condition).
data::Condition FiltroFechas(const QDate& desde, const QDate& hasta);

// What tells the entries book from the exits book.
struct DefinicionLibro {
  QString objeto;           // the form's object name
  QString titulo;           // the caption
  QString tabla;            // ENTRADAS or SALIDAS
  QString nombre;           // "Entradas" / "Salidas": the hints say "Buscar Entradas", …
  QString hintDesde, hintHasta, hintImprimir;
  struct Columna {
    QString campo, titulo;
    int ancho = 0;  // characters; 0: the field's width
  };
  QList<Columna> columnas;  // of the grid
  QString tablaCabecera;    // scratch table with DESDE and HASTA: TempEnt1 / TempSal1
  QString tablaFilas;       // scratch table with one row per document: TempEnt0 / TempSal0
  QStringList camposFilas;  // the fields of the rows table, defined as in the register
  QString plantilla;        // "Entradas.TDO" / "Salidas.TDO"
  int ayuda = 0;
};
const DefinicionLibro& LibroEntradas();
const DefinicionLibro& LibroSalidas();

// Writes the book's scratch tables into the workstation folder, replacing those there: the header
// with the two dates, and every row `registro` shows now (its filter applied, in its order),
// without moving it.
void EscribeTablasLibro(const DefinicionLibro& libro, const QString& PathTerminal,
                        const data::TableDataset& registro, const QDate& desde,
                        const QDate& hasta);

}  // namespace tav::pupils
