#pragma once
// The "Notas" tab of the record-book forms: the grades a pupil obtained in one school year of the
// centre, gathered from that year's folder into four scratch tables of the workstation folder
// (TempExpAlum, the header; TempExpAsCo, TempExpAsOp, TempExpAsPen, the course, optional and
// pending subjects), shown in grids and edits where the office corrects them, and printed
// through the template whose name encodes the stage, course, repetition, purpose and variant.
//
// The form that embeds it calls MuestraAlumno on every change of pupil and EntrarEnPestana when
// the tab is entered (the year list is built once per pupil).
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

#include "pupils/expediente/NotasAnoAlumno.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
}  // namespace tav::ui

namespace tav::pupils {

// The three record-book forms: generic, Cantabria ("_C"), Madrid ("_M").
enum class VarianteLibro { Generica, Cantabria, Madrid };

// The stages the record book tells apart, from the level codes of a year's DOC.INI.
enum class EtapaLibro { Ninguna, Infantil, Primaria, ESO, BUP, COU, Bach, GS, FP1, FP2, CFS, CFM };
EtapaLibro EtapaDeNivel(const QString& carpetaDatos, const QString& nivel);

// "EXPESO2R_M.TLA": "EXP", the stage word, the course number, "R" for a repeater, "_H" for the
// academic history (Cantabria and Madrid), the variant's suffix; "EXP.TLA" for a stage without
// a word (COU).
QString PlantillaNotas(VarianteLibro v, EtapaLibro e, int numCurso, bool repite, bool historia);

// The course's description on the page ("REPETICIÓN DEL SEGUNDO CURSO", "PRIMER CICLO DE LA
// EDUCACIÓN PRIMARIA", or the level and course).
QString DescripcionCurso(VarianteLibro v, EtapaLibro e, int numCurso, bool repite,
                         const QString& nivel, const QString& curso);

// The six decision boxes (OPROMO, EPROMO, EREPITE, EDIVCUR1A, EDIVCUR2oFP, EFP_CERTIF): whether
// each is shown and its caption, for a course.
struct Decision {
  bool visible = true;
  QString texto;
};
std::array<Decision, 6> Decisiones(VarianteLibro v, EtapaLibro e, int numCurso, bool repite,
                                   const QString& nivel);

class PaginaNotasAno : public QWidget {
 public:
  PaginaNotasAno(common::ContextoPrincipal& principal, VarianteLibro variante,
                 const QString& Exped, QWidget* parent = nullptr);
  ~PaginaNotasAno() override;

  // A change of pupil: the grades hidden, the year list to be built again.
  void MuestraAlumno(const QString& Exped);
  // The tab entered: builds the year list once per pupil.
  void EntrarEnPestana();

  void ComboBox1Change(int indice);
  void VerBitBtnClick();
  void BotonImprimirNotasClick();

  // Asks whether the report is for the academic history (Cantabria and Madrid). A test answers.
  std::function<bool()> PreguntaHistorial;

  QComboBox* ComboBox1;
  QLabel* NivelLabel;
  QLabel* CursoLabel;
  QLabel* GrupoLabel;
  QPushButton* VerBitBtn;
  QPushButton* BotonImprimirNotas;
  QWidget* Notas;  // the header, grids and decisions, shown with the grades
  ui::DbGrid* GridCurso;
  ui::DbGrid* GridOptativas;
  ui::DbGrid* GridPendientes;
  QLabel* OptativasLabel;
  QLabel* PendientesLabel;
  std::array<ui::DbCheckBox*, 6> Decision{};

  const AnosDelAlumno& Anos() const { return anos_; }
  const QString& Plantilla() const { return plantilla_; }
  EtapaLibro Etapa() const { return etapa_; }

 private:
  void OcultaNotas();
  void CrearTablasTemp2();
  void AbreTablas();
  void CierraTablas();
  void MuestraNotas(int numCurso, bool repite, const QString& nivel);

  common::ContextoPrincipal& Principal;
  VarianteLibro variante_;
  QString exped_;
  bool construida_ = false;
  AnosDelAlumno anos_;
  QString plantilla_;
  EtapaLibro etapa_ = EtapaLibro::Ninguna;
  std::unique_ptr<data::TableDataset> alum_, co_, op_, pen_;
  QList<ui::DbEdit*> edits_;
  QLabel* extraordinariaLabel_;
  QLabel* fechaExtraLabel_;
  ui::DbEdit* efeceval_;
};

}  // namespace tav::pupils
