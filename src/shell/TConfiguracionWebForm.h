#pragma once
// "Configuracion Web / eMail": the outgoing-mail and web-export settings kept in CENTRO of the
// year's data folder, on a view of the table of its own. It is registered so that it opens only
// after the supervisor's password (the school-data form and the e-mail to teachers open it by
// name).
//
// The password of the mail and FTP account is never shown: the form offers a masked box for a
// new one (left empty, the stored one stays) and a box to remove it; it is sealed beside the table
// under this workstation's key (ClaveCorreo.h) and never written anywhere else. It is sealed for
// the server it was typed with: when the server is changed, the stored one is not sent there and
// the form asks for it again.
#include <QDialog>

namespace tav::common {
class ContextoPrincipal;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbCheckBox;
class DbEdit;
class DbSpinEdit;
}  // namespace tav::ui

namespace tav::shell {

class TConfiguracionWebForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 90120;

  // Opens CENTRO; throws the engine's error when it cannot be opened.
  explicit TConfiguracionWebForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  // Posts a pending change (a new password typed included).
  ~TConfiguracionWebForm() override;

  // "&Guardar": writes what the edits hold and a new password, and posts.
  void GuardarClick();

  common::ContextoPrincipal& Principal;
  tav::data::TableDataset* Centro;
  tav::ui::DbEdit* EditDominio;
  tav::ui::DbEdit* EditServidor;
  tav::ui::DbSpinEdit* EditPuerto;
  tav::ui::DbEdit* EditUsuario;
  QLineEdit* EditNuevaClave;    // masked; empty keeps the stored password
  QCheckBox* CheckQuitarClave;  // removes the stored password on save
  QLabel* EstadoClave;          // says whether one is stored, never what it is
  tav::ui::DbEdit* EditPathWeb;
  tav::ui::DbEdit* EditWeb;
  tav::ui::DbEdit* EditCorreo;
  tav::ui::DbCheckBox* CheckAutentificacion;  // bound to AUTENTIF, which the mail reads
  // Allows the mail to go in clear to a server without TLS (common::EnvioCorreoSinCifrar);
  // ticking it warns first.
  QCheckBox* CheckSinCifrar;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;

 private:
  void Guardar();
  void MostrarEstadoClave();
  QString servidor() const;

  QString servidorGuardado_;  // IP_SERV as the table held it when last read or saved
};

}  // namespace tav::shell
