#pragma once
// The subject the listings of the pupils who take one subject (or one subject's division) ask
// for: a list of entries the user may also type over.
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace tav::listings {

inline const QString kFaltaAsignatura = QStringLiteral(
    "DATOS INCOMPLETOS.\r\nAdemás del NIVEL y el CURSO debe indicar la asignatura\r\nde la que "
    "desea saber los alumnos que la cursan.");

// The list, named AsignaturaBoxEdit.
QComboBox* ListaAsignaturas(QWidget* padre);

// The list holds `entradas`, none chosen, without telling its listeners.
void PonerEntradas(QComboBox* lista, const QStringList& entradas);

// The entry chosen: by its place in the list, or, with a text typed over it, the entry of that
// text (letter case aside); -1 for none.
int EntradaElegida(const QComboBox* lista, const QStringList& entradas);

}  // namespace tav::listings
