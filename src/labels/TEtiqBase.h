#pragma once
// What every grade-label form shares: the report of one label per pupil built in code, the
// printed texts of the form's TEXTOS.INI section, the pupils of the selection, the lookups of
// subject names, grades and the study plan, and the pass/fail choice. A label form is never
// shown: the dialog TEtiqNotas creates it through the table of FormulariosEtiqueta.h, which
// calls PreparaEtiquetas, and then previews, prints or writes its pages, and frees it.
//
// How a family's form is written (TEtiqEso is a short example):
//   class TEtiqXxx : public TEtiqBase {
//     Q_OBJECT
//    public:
//     TEtiqXxx(const ContextoEtiquetas& c) : TEtiqBase(c, QStringLiteral("ETIQXXX")) {}
//    protected:
//     void ColocaElementos() override;  // the layout: TamanoLetra, Lineas(), PonEtiqueta(),
//                                       // TextoEtiqueta(); keep the handles of the per-pupil ones
//     void RellenaEtiqueta(const Alumno& a) override;  // Rellena(handle, text) for this pupil
//     bool ImprimeEtiqueta(const Alumno& a) override;  // only when not FiltroAprobados
//     bool PendientesEnFiltro() const override;        // when pending subjects count as failures
//   };
// and one line in FormulariosEtiqueta.cpp for each of its kinds. A per-pupil element that the
// filling leaves alone shows the text it was placed with, so no pupil shows another's values.
// Whatever the tables need beyond the shared ones the form opens in its own PreparaEtiquetas
// before calling the base one (ColocaElementos and ImprimeEtiqueta run inside it); a form that
// finds nothing to print returns without calling it, and the dialog then prints nothing
// (HayInforme). Texts of another section: TextoDeSeccion. Settings the dialog keeps for a family
// (the cycle's texts, the average mode, the earlier courses) are fields of SeleccionEtiquetas.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "common/AjustesPrograma.h"
#include "labels/SeleccionEtiquetas.h"
#include "report/Page.h"
#include "report/Report.h"

class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::labels {

// What the dialog hands to a label form besides the selection: the diversification areas of the
// ESO labels (mode 0 every subject, 1 without the areas, 2 only them; codes separated by commas).
struct ContextoEtiquetas {
  common::ContextoPrincipal& principal;
  const SeleccionEtiquetas& seleccion;
  int areasModo = 0;
  QString areasTexto;
  QWidget* propietario = nullptr;
};

// A pupil's row of ALUMNOS: each field's text without the blanks that pad it at the end.
using Alumno = QHash<QString, QString>;

// A subject of a pupil's enrolment (ALUMASG) or a pending subject (ALUMASGP).
struct Matricula {
  QString asig, tipo, exenta, curso;
  bool anulada = false;
};

// A row of the study plan of a level and course (ASIGCUR), in ORDEN order.
struct AsignaturaPlan {
  QString codigo;
  bool verActas = true;
  bool puntua = true;
};

enum AlineaEtiqueta { kIzquierda = 1, kCentro = 2, kDerecha = 3 };

class TEtiqBase : public QObject {
  Q_OBJECT
 public:
  ~TEtiqBase() override;

  // Opens the texts and tables, gathers the pupils and builds the report. Throws the engine's
  // error when a table cannot be read.
  virtual void PreparaEtiquetas();
  // False when PreparaEtiquetas stopped before building the report (nothing to print).
  bool HayInforme() const { return construido_; }

  const report::Report& Informe() const { return informe_; }
  // The labels laid out into pages; remembers the grade codes the level's scale lacks.
  report::Document Paginas();
  void VistaPrevia(QWidget* padre);
  void Imprimir(QWidget* padre);

  // The pupils that will take a label, in the order of shift, level, course, group, surnames
  // and name: those of the selection that pass the form's before-print decision.
  const QVector<Alumno>& Alumnos() const { return alumnos_; }
  // Grade codes found on the labels that the level's scale does not have: they print as the code
  // and count as passed. "code (subject, record number)", sorted.
  QStringList NotasDesconocidas() const;

  // The texts of the form's section: the key's text, empty when missing.
  QString TextoEtiqueta(const QString& clave) const;
  // A text of another section of TEXTOS.INI (a heading that several kinds share).
  QString TextoDeSeccion(const QString& seccion, const QString& clave) const;
  // Every text asked for so far, as "SECTION/KEY" upper-cased: so that the texts the program
  // ships can be checked against what each label prints.
  const QSet<QString>& ClavesPedidas() const { return pedidas_; }

  // Lookups.
  QString NombreAsignatura(const QString& codigo) const;
  QString DescripcionNota(const QString& nota) const;
  bool NotaAprobada(const QString& nota) const;
  bool VerEnActas(const QString& nivelCurso, const QString& asig) const;
  bool PuntuaAsignatura(const QString& nivelCurso, const QString& asig) const;

  // The pupil filter of the selection: shift, level, course, group, surnames and name when given,
  // the list of record numbers when given, never a pupil who has left, and only groups the user
  // may open.
  bool FiltroSeleccion(const Alumno& a) const;
  // The pass/fail choice of the selection (Imprimir 0 every pupil, 1 passed, 2 failed).
  bool FiltroAprobados(const Alumno& a) const;
  // Whether the pupil failed a counted subject in the ordinary evaluation: the current subjects,
  // and the pending ones too when PendientesEnFiltro.
  bool TieneSuspensos(const Alumno& a) const;

 protected:
  TEtiqBase(const ContextoEtiquetas& contexto, const QString& seccion);

  // The layout of one label, on the detail band: the fixed texts and the per-pupil elements.
  virtual void ColocaElementos() = 0;
  // Writes the per-pupil elements for `a` (Rellena). Runs as the pupil's label is printed.
  virtual void RellenaEtiqueta(const Alumno& a) = 0;
  // The before-print decision: whether the pupil takes a label. FiltroAprobados unless a form
  // has its own.
  virtual bool ImprimeEtiqueta(const Alumno& a) { return FiltroAprobados(a); }
  // Whether the pending subjects count in the pass/fail choice.
  virtual bool PendientesEnFiltro() const { return false; }

  // Places one text on the label with the current font size and frame sides (TamanoLetra,
  // Lineas), in millimetres from the label's top left corner; alignment 1 left, 2 centred,
  // 3 right. Returns the element's handle for Rellena.
  int PonEtiqueta(const QString& texto, int alinea, double izquierda, double arriba, double ancho,
                  double alto, bool estira = false);
  double TamanoLetra = 10;
  bool AjusteLinea = false;  // the next texts break into lines within their box
  void Lineas(const char* lados);  // the frame sides of the next texts: any of "T", "B", "L", "R"
  // The text an element shows on the label being filled.
  void Rellena(int handle, const QString& texto);

  // The pupil's rows of a table, in the table's order (its record-number tag).
  QVector<Matricula> Asignaturas(const QString& exped) const;  // ALUMASG
  QVector<Matricula> Pendientes(const QString& exped) const;   // ALUMASGP
  // The study plan of a level and course (NIVEL + CURSO as stored), in ORDEN order.
  QVector<AsignaturaPlan> Plan(const QString& nivelCurso) const;
  // The grade code (NOT1) of a subject in an evaluation, from ALUMNOT or, for a pending subject,
  // from ALUMNOTP; null when the pupil has no such row.
  QString Nota(const QString& exped, const QString& eval, const QString& asig,
               bool pendiente = false) const;
  // The printed grade: DescripcionNota of the grade, empty when there is none.
  QString TextoNota(const QString& exped, const QString& eval, const QString& asig,
                    bool pendiente = false) const;
  // The pupil's enrolment row of a subject, or nothing.
  const Matricula* MatriculaDe(const QVector<Matricula>& filas, const QString& asig) const;
  // The school's row (CENTRO): a field's text, empty without a row.
  QString Centro(const QString& campo) const { return centro_.value(campo); }
  // The modality of a level + course + option (MODAL.NIVCUROPC), empty when none.
  QString Modalidad(const QString& nivCurOpc) const;

  common::ContextoPrincipal& Principal;
  const SeleccionEtiquetas& Seleccion;
  const ContextoEtiquetas Contexto;

 private:
  void recordarDesconocida(const QString& nota) const;

  QString seccion_;
  std::unique_ptr<common::AjustesPrograma::Lectura> textos_;
  QHash<QString, QString> centro_;
  QHash<QString, QString> asignaturas_;  // ASIGNOM by code
  struct NotaEscala {
    QString descripcion;
    bool aprobada = true;
  };
  QHash<QString, NotaEscala> escala_;  // NOTAS of the level's kind 1, by grade code
  QHash<QString, AsignaturaPlan> planPorClave_;  // ASIGCUR by NIVCURASIG
  QHash<QString, QVector<AsignaturaPlan>> planes_;  // ASIGCUR by NIV_CUR, in ORDEN order
  QHash<QString, QString> modalidades_;  // MODAL by NIVCUROPC
  std::unique_ptr<data::TableDataset> alumasg_, alumnot_, alumasgp_, alumnotp_;

  QVector<Alumno> alumnos_;
  report::Report informe_;
  bool construido_ = false;
  report::FrameLines marco_;
  QHash<int, QString> rellenos_;
  mutable QSet<QString> desconocidas_;
  mutable QSet<QString> pedidas_;
  mutable QString contextoNota_;  // "subject, record number" of the grade being read
};

}  // namespace tav::labels
