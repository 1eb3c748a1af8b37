#pragma once
// "Definiciones Generales ": the editor of the year's DOC.INI. It reads every key when it is
// created; "OK" writes every key (a key missing before takes the editor's default from then on)
// and sets MostrarFotos of the shared context; "Cancelar" closes without writing anything.
//
// Docked inside another window (ocultarBotones), the form has no OK or Cancel: it then writes
// every key when it is destroyed, so that what was typed there is kept.
#include <QDialog>
#include <QHash>
#include <QString>

#include "common/DocIni.h"

namespace tav::common {
class ContextoPrincipal;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace tav::shell {

class TDefinicionesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 90300;

  explicit TDefinicionesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDefinicionesForm() override;

  // Hides OK and "Cancelar" for a form shown inside another window; it then saves on destruction.
  void ocultarBotones();

  // Writes every key from the controls and sets MostrarFotos.
  void Guardar();

  // The edit of a key ("Estudios", "BachCN"), or null. Section and key without regard to case.
  QLineEdit* editDe(const QString& seccion, const QString& clave) const;

  QTabWidget* Paginas;
  QTableWidget* Horario;
  QCheckBox* UsarCheck;
  QCheckBox* FotosCheck;
  QLabel* FotoImagen;
  QLabel* FechaLabel;
  QLabel* UnidadLabel;
  QPushButton* BotonOK;
  QPushButton* BotonCancelar;
  QPushButton* BotonAyuda;

 private:
  QWidget* paginaNiveles();
  QWidget* paginaTurnos();
  QWidget* paginaAsignaturas();
  QWidget* paginaDepartamentos();
  QWidget* paginaHorario();
  QWidget* paginaModelos();
  QWidget* paginaMatriculacion();
  QLineEdit* nuevoEdit(const QString& seccion, const QString& clave, int ancho = 0);
  void mostrar(const common::DocIniValores& v);
  common::DocIniValores recoger() const;
  QString valor(const QString& seccion, const QString& clave) const;

  common::ContextoPrincipal& Principal;
  QHash<QString, QLineEdit*> edits_;  // "SECCION/CLAVE" upper-cased
  common::DocIniValores leidos_;      // the backup stamp is written back as read
  bool guardarAlDestruir_ = false;
};

}  // namespace tav::shell
