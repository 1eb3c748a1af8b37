#pragma once
// Address labels, school-book covers and student cards: what the two label forms write into
// their scratch tables of the workstation folder, apart from the forms.
//
// "Elaborar" gathers the pupils of a group who have not left into TempEGru (the group labels) or
// TempEGrS (the pupils to tick); "Imprimir" of the selectable labels copies the ticked ones into
// TempEGru after as many blank labels as the part-used sheet needs, which the label templates
// print column by column down the sheet.
#include <QString>
#include <QStringList>
#include <functional>

#include "dbf/Types.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

// The choices "Dirigida a..." and "domicilio", in the order of their items.
enum class OpcionEtiqueta { Defecto, Alumnos, Padre, Madre };
const QStringList& OpcionesEtiqueta();  // "defecto", "alumnos", "padre", "madre"

// A pupil's stored value by field name, without trailing blanks.
using ValorAlumno = std::function<QString(const QString& Campo)>;

// Whom a label goes to and where.
struct DestinoEtiqueta {
  QString Nombre, Sexo;        // CORREONOM, CORREOSEXO
  QString Domicilio, Localidad;  // CORREODOM, CORREOLOC
};
// "CP. LOCALIDAD", or the place alone when there is no postcode.
QString CpYLocalidad(const QString& Cp, const QString& Localidad);
DestinoEtiqueta Destino(const ValorAlumno& Alumno, OpcionEtiqueta Dirigida,
                        OpcionEtiqueta Domicilio);

// The blank labels that put the first pupil on row Fila, column Columna of a sheet of Filas rows
// and Columnas columns filled column by column; 0 unless all four are at least 1 and the start is
// on the sheet.
int EtiquetasEnBlanco(int Filas, int Columnas, int Fila, int Columna);

// The school year as printed on the cards: "2004-2005".
QString CursoAcademico(int Ano);

// The scratch tables: the group labels (TempEGru), the pupils to tick (TempEGrS) and the
// selectable labels' print (TempEGru again, wider), each indexed on AAN.
dbf::TableDef DefEtiquetasGrupo();
dbf::TableDef DefEtiquetasSeleccion();
dbf::TableDef DefEtiquetasImpresion();
inline const QString kTempEGru = QStringLiteral("TempEGru");
inline const QString kTempEGrS = QStringLiteral("TempEGrS");

struct CondicionesEtiquetas {
  QString Turno, Nivel, Curso, Grupo;  // empty: any
  OpcionEtiqueta Dirigida = OpcionEtiqueta::Defecto;
  OpcionEtiqueta Domicilio = OpcionEtiqueta::Defecto;
};

// "Elaborar": re-creates the scratch table (TempEGrS for the selectable labels, else TempEGru)
// with one row per pupil of the year who matches the non-empty conditions and has not left, in
// the pupil table's order. Returns the rows written, or -1 when no pupil matches at all (left
// ones included), in which case no table is touched. Avance is told (done, total) per pupil.
int ElaboraEtiquetas(const common::ContextoPrincipal& p, const CondicionesEtiquetas& c,
                     bool Seleccionables, const std::function<void(int, int)>& Avance = {});

// "Imprimir" of the selectable labels: TempEGru re-created in the print layout with Blancos
// blank labels, then the ticked rows of TempEGrS in AAN order. Returns the pupils copied.
int PreparaEtiquetasSeleccionadas(const common::ContextoPrincipal& p, int Blancos);

}  // namespace tav::pupils
