#pragma once
// What the discipline form, the disciplinary-files form and the catalogue of standard
// descriptions share: the gravity codes and the pupil's summary, the age on the day of an
// incident, the key of a disciplinary file, the numbers given to new files and descriptions, the
// file started from an incident, the scratch tables the documents read and the documents' names.
//
// Numbers (NUMERO of EXPEDIEN among a pupil's files, ID of MOTIVOS) are given when the row is
// written, never when it is started: under a lock file beside the table the highest number is
// read again from the saved rows, the next one is set and the row is written before the lock is
// let go. Two workstations saving at the same moment therefore wait for each other and never
// write the same number.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "pupils/Pupils.h"
#include "ui/DbChoice.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbImage;
}

namespace tav::absences {

// ---- gravity and summary ----

// A gravity code of DISCIPLI: the stored code, the text of the form's list, the printed text.
struct Gravedad {
  QString codigo, lista, impreso;
};
const QList<Gravedad>& Gravedades();
// The printed text of a stored code; empty for a code that is none of the four.
QString GravedadImpresa(const QString& codigo);

// The summary of a pupil's incidents: leve when GRAVEDAD is empty, "1" or "2"; grave when "3" or
// "4"; any other code in neither; every incident with EXPEDIENTE true is a file, whatever its
// gravity.
struct ResumenDisciplina {
  int Leves = 0, Graves = 0, Expedientes = 0;
};
// Over the rows the dataset shows (the incidents of the current pupil), without moving it.
ResumenDisciplina ContarResumen(const data::TableDataset& incidencias);

// ---- pupils and files ----

// What the discipline form hands to the files form it opens (kept in the shared context's
// Estado<EntregaExpedientes>()): that it opened it, and the key of the file to show (empty: the
// first). The discipline form clears both once the files form is freed; the files form clears
// DesdeDisciplina when it is freed, so that an opening from the menu starts with a name search.
struct EntregaExpedientes {
  bool DesdeDisciplina = false;
  QString NumeroExpediente;
};

// The pupil's name as the discipline forms show it: "APELLIDO1 APELLIDO2, NOMBRE" (each part
// without its trailing blanks).
QString NombreAlumnoMostrado(const QString& apellido1, const QString& apellido2,
                             const QString& nombre);
// Age on the day in calendar years (a year more from the birthday itself); 0 when either date
// is missing.
int EdadEnDia(const QDate& nacimiento, const QDate& dia);
// The key of a pupil's file: the record number without trailing blanks, then the file's number
// in three digits ("12" and 4 give "12004").
QString ClaveExpediente(const QString& exped, int numero);

// Gives the rows of a dataset their number when they are written (see the top of this file):
// before a new row is posted the lock file is taken (waiting a few seconds for another
// workstation; a longer wait is refused with a message and the row stays unsaved), `numerar`
// sets the number from the saved rows; the lock is let go once the row is written or refused.
// `alGuardar`, when given, runs before every post (new rows and edited ones alike), after the
// numbering. The dataset must outlive nothing: the hook lives in its events.
void NumerarAlGuardar(data::TableDataset& tabla, const QString& ficheroBloqueo,
                      std::function<void(data::TableDataset&)> numerar,
                      std::function<void(data::TableDataset&)> alGuardar = {});

// EXPEDIEN numbered per pupil: a new file gets NUMERO = the pupil's highest + 1 and its key
// EXPED_NUM; every stored file gets EDAD from DIA_INCIDE and the pupil's birth date. An edited
// file keeps its number.
void NumerarExpedientes(data::TableDataset& expedientes, const data::Databases& bases);
// MOTIVOS numbered in the table: a new row gets ID = the highest ID + 1 (1 in an empty table).
void NumerarMotivos(data::TableDataset& motivos, const data::Databases& bases);

// The pupil and the incident a file is started from.
struct IncidenteParaExpediente {
  QString exped, alumno, turno, nivel, curso, grupo;
  QDate fecha;
  QString descripcion, sancion;
};
// Appends a file for the incident to EXPEDIEN (numbered as above, FECHA_INI = hoy) and returns
// its key.
QString IniciarExpediente(const data::Databases& bases, const IncidenteParaExpediente& incidente,
                          const QDate& hoy);

// ---- the pupil shown ----

// The pupil panel both discipline forms show: without a frame, the name larger, the identity
// number as "DNI" and the record number as "nº Exped.".
pupils::DisenoPanelAlumno PanelAlumnoDisciplina();

// ---- documents ----

// Creates afresh the scratch tables of the workstation folder the documents read: TempDis (the
// incidents to print) and Temp_Exp (the file to print).
void CrearTablaTemporal(const data::Databases& bases);
void CrearTablaTemp_Exp(const data::Databases& bases);

// The documents of the discipline form (twelve) and of the disciplinary-files form (twenty): their
// captions, the user-defined ones read from DOC.INI of the data folder, and their templates.
QStringList DocumentosDisciplina(const QString& pathDatos);
QStringList DocumentosExpediente(const QString& pathDatos);
QString PlantillaDisciplina(int posicion);
QString PlantillaExpediente(int posicion);
// From this position on the discipline documents cover all the pupil's incidents, before it the
// current one alone.
inline constexpr int kPrimerDocumentoDeTodas = 6;

// The teachers as the instructor and teacher lists offer them: NOMBRE, a tab and CLAVE shown,
// CLAVE stored, in NOMBRE order.
ui::ChoiceList ListaProfesores(const data::Databases& bases);
// The teacher's name for a code; the code itself when there is no such teacher.
QString NombreProfesor(const data::Databases& bases, const QString& clave);

}  // namespace tav::absences
