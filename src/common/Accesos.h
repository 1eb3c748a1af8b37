#pragma once
// Rights of the signed-in user: levels of menu codes, read-only forms, allowed groups and
// departments. The lists come from the user's ACCESOS row at login and live in the shared
// context of the main window.
#include <QString>
#include <QStringList>

class QObject;

namespace tav::common {

class ContextoPrincipal;

// Levels of a menu code or of an entry passed to a form.
enum NivelDeAcceso : int { AccesoTotal = 0, SinAcceso = 1, AccesoLectura = 2 };

// The codes of a rights list: split on commas and white space (blanks, line breaks), trimmed,
// upper-cased, without repeats, in the order written.
QStringList CodigosDeLista(const QString& lista);
// The stored form of a rights list: each code followed by a comma ("F,EL,").
QString NormalizaListaCodigos(const QString& lista);

// Level of a menu code for the signed-in user: 1 when denied (a whole code of Accesos), 2 when
// read-only (of AccesLect), else 0. Denial wins.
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
