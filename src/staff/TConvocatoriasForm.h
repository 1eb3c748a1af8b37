#pragma once
// The meetings of the school's bodies (CONV_CE): one form for the seven kinds, the kind handed
// over in TipoReunion ("0" school council … "6" the teachers of one group). Each meeting has its
// number within its kind, day, hour, place, agenda and agreements (rich text, kept as RTF in the
// memo fields and edited in the rich-text editor on a double click), and prints its notice, one
// page per member of the body (TempCCE, TempCCE2, "ConvCE.TLD").
#include <QChar>
#include <QDate>
#include <QDialog>
#include <functional>

#include "staff/FaltasPersonal.h"

class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbComboBox;
class DbEdit;
class DbNavigator;
class RichTextEdit;
}  // namespace tav::ui

namespace tav::staff {

// One addressee of a notice: name, sex and standing (council role, department, subject).
struct Convocado {
  QString NOMBRE, SEXO, TIPO;
};

// What a kind prints: the caption, the body's name and its article (TTO).
struct Reunion {
  QString titulo, organo, tto;
};
Reunion DatosReunion(QChar tipo, const QString& grupo = {});

// The group of kind 6 as printed: shift, course, level and group joined with "-" (course before
// level), the shift left out when empty: "M-1-ESO-A", "1-ESO-A".
QString TextoGrupo(const QString& turno, const QString& curso, const QString& nivel,
                   const QString& grupo);

// The members of the body of kind `tipo`, in the order the notice lists them; for kind 6 the
// teachers of the group (one per subject they teach it).
QList<Convocado> Convocados(common::ContextoPrincipal& principal, QChar tipo,
                            const QString& turno = {}, const QString& nivel = {},
                            const QString& curso = {}, const QString& grupo = {});

class TConvocatoriasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TConvocatoriasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TConvocatoriasForm() override;

  void wwDBComboBoxNivelesChange();  // the courses of the level
  void wwDBCursoBoxEditChange();     // the groups with pupils of shift, level and course
  void BitBtn3Click();               // "C&onvocatoria": the notice printed
  void BotonGuardarClick();
  void wwDBRichEdit1DblClick();  // the agenda in the editor
  void wwDBRichEdit2DblClick();  // the agreements
  void BotonBuscarAlumnoClick();  // "Buscar Acuerdos"

  void done(int r) override;

  // Today, for a new meeting's day; a test fixes it.
  std::function<QDate()> Hoy = [] { return QDate::currentDate(); };
  // How the editor dialog is shown: modally unless a test answers it.
  MuestraDialogo MostrarDialogo;

  common::ContextoPrincipal& Principal;
  const QChar Tipo;
  data::TableDataset* ConvocatoriaCCE;

  QLabel* NumeroLabel;
  ui::RichTextEdit *wwDBRichEdit1, *wwDBRichEdit2;
  QLabel *TurnoLabel, *NivelLabel, *CursoLabel, *GrupoLabel;
  ui::DbEdit* TurnoEdit;
  ui::DbComboBox *wwDBComboBoxNiveles, *wwDBCursoBoxEdit, *GrupoComboBox;
  QCheckBox* CopiaRegistro;
  ui::DbNavigator* Navegador;
  QPushButton *BitBtn3, *BotonGuardar, *BotonBuscarAlumno, *BotonCerrar2;
  QToolButton* BotonCerrar;

 private:
  // The constructor's steps, in order.
  void AbrirConvocatorias();
  QLayout* CrearCabecera();
  QLayout* CrearDatos();
  QLayout* CrearGrupo();
  QLayout* CrearTextos();
  QLayout* CrearPie();
  void PreparaGrupo();
  void Conectar();
  void ConvocatoriaCCEAfterInsert();
  void ConvocatoriaCCEBeforePost();
  void MuestraFila();
  void EditaTexto(ui::RichTextEdit* caja, const char* campo, const QString& titulo);
  QString Valor(const char* campo) const;
};

}  // namespace tav::staff
