#pragma once
// Rights of the signed-in user: levels of menu codes, read-only forms, allowed groups and
// departments. The lists come from the user's ACCESOS row at login and live in the shared
// context of the main window.
#include <QString>

class QObject;

namespace tav::common {

class ContextoPrincipal;

// Levels of a menu code or of an entry passed to a form.
enum NivelDeAcceso : int { AccesoTotal = 0, SinAcceso = 1, AccesoLectura = 2 };

// Level of a menu code for the signed-in user: 1 when denied, 2 when read-only, else 0.
int NivelAcceso(const ContextoPrincipal& p, const QString& Codigo);

// When Nivel is 2, the form is made read-only (ui::makeReadOnly): every table dataset it owns, its
// buttons that write, and the forms it opens afterwards.
void SoloLectura(int Nivel, QObject* Form);

// Whether the user may open the group (shift, level, course and group as read, without
// trailing blanks).
bool GrupoPermitido(const ContextoPrincipal& p, const QString& Turno, const QString& Nivel,
                    const QString& Curso, const QString& Grupo);

// Whether the user may see the department.
bool DepartamentoPermitido(const ContextoPrincipal& p, const QString& Codigo);

}  // namespace tav::common
