#pragma once
// Rights of the signed-in user: levels of menu codes, read-only forms, allowed groups and
// departments. The lists come from the user's ACCESOS row at login and live in the shared
// context of the main window.
#include <QString>
#include <QStringList>
#include <optional>

class QObject;

namespace tav::data {
class Databases;
}

namespace tav::common {

class ContextoPrincipal;

// The name that marks the administrator, as the login signs him in: compared exactly, so that a
// user named "Supervisor" or "supervisor" is an ordinary user.
inline const QString kSupervisor = QStringLiteral("SUPERVISOR");
// Whether the signed-in user named `Usuario` (as the context keeps him) is the administrator: what
// the login tells, and what a function reserved to him checks of whoever asks.
inline bool EsSupervisor(const QString& Usuario) { return Usuario == kSupervisor; }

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

// A group list ("G(Turno,Nivel,Curso,Grupo)" once per group) read as the rights lists are read:
// upper-cased, blanks and line breaks ignored, groups one after another with or without commas
// between them. Each group comes back in its stored form "G(M,ESO,1,A)", in the order written,
// without repeats. Nothing when the text holds anything that is not a group: a typing slip must
// never pass for "every group".
std::optional<QStringList> GruposDeLista(const QString& lista);
// The stored form of a valid group list: its groups one after another ("G(M,ESO,1,A)G(M,ESO,2,B)");
// a list that is not valid comes back as it was.
QString NormalizaListaGrupos(const QString& lista);

// Whether the user may open the group (shift, level, course and group as read, without
// trailing blanks). An empty list allows every group; a list that is not valid allows none.
bool GrupoPermitido(const ContextoPrincipal& p, const QString& Turno, const QString& Nivel,
                    const QString& Curso, const QString& Grupo);

// The teaching assignments of the teachers of the comma list Profes, read from PROFASIG of
// `baseDatos`: "TURNO NIVEL CURSO GRUPO ASIGNATURA" joined without separators, in the order of its
// CLAVE tag (the user's ListaProfAsig). Codes are compared whole, so teacher "12" is not taken
// because teacher "112" is listed. Throws the engine's error when PROFASIG cannot be read.
QStringList AsignacionesDeProfesores(const data::Databases& bases, const QString& baseDatos,
                                     const QString& Profes);

// Whether teaching assignments as AsignacionesDeProfesores gives them let the subject of the
// group be graded: an empty list lets every subject; values are compared without the blanks
// around them and without regard to case.
bool AsignacionPermitida(const QStringList& asignaciones, const QString& Turno,
                         const QString& Nivel, const QString& Curso, const QString& Grupo,
                         const QString& Asignatura);

// Whether the user may see the department (whole codes; the login's lone "," allows none).
bool DepartamentoPermitido(const ContextoPrincipal& p, const QString& Codigo);

}  // namespace tav::common
