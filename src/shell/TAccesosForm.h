#pragma once
// The rights editor: the supervisor maintains the users table ACCESOS (names, passwords, denied
// and read-only menu codes, allowed groups, departments and teachers).
//
// Passwords are never shown: the password box is for a new password only. Left blank, the
// row's password stays as it is; typed, its hash is stored when the row is saved. Names are
// unique (a user signs in by name); the rights lists are saved normalised ("F,EL,").
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPlainTextEdit;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbMemo;
class DbNavigator;
}  // namespace tav::ui

namespace tav::shell {

class TAccesosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAccesosForm(common::ContextoPrincipal& p, QWidget* parent = nullptr);

  // The list a double click on the outline adds to.
  enum class Destino { Ninguno, Accesos, AccesLect };
  Destino destino() const { return destino_; }

  tav::data::TableDataset* TablaAccesos;
  tav::ui::DbNavigator* Navegador;
  QTreeWidget* ArbolMenus;
  tav::ui::DbEdit* NombreEdit;
  QLineEdit* ClaveEdit;  // new password only; masked
  tav::ui::DbMemo* AccesosMemo;
  tav::ui::DbMemo* AccesLectMemo;
  tav::ui::DbEdit* GruposEdit;
  tav::ui::DbEdit* DepartsEdit;
  tav::ui::DbEdit* ProfesEdit;
  QPushButton* BotonSalir;
  QPushButton* BotonAyuda;

  // The double click on an outline line (also what a test drives).
  void OutlineDobleClick(QTreeWidgetItem* item);

 public slots:
  // Closing with changes not saved asks whether to save them (ui::mayClose).
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void llenaOutline();
  void fijaDestino(Destino d);
  void validaNombre();
  void muestraAyuda();

  common::ContextoPrincipal& p_;
  Destino destino_ = Destino::Ninguno;
};

// The rights-editor item ("Claves &Acceso"): at the read-only level nothing happens; otherwise
// the supervisor's password is asked for (the signed-in user's context is left alone), a
// SUPERVISOR row is made sure of, the editor TAccesosForm is shown, and when it closes a
// SUPERVISOR row deleted in it is made again (asking for its password).
void MostrarControlAccesos(common::ContextoPrincipal& p, QWidget* owner, int nivel);

}  // namespace tav::shell
