#pragma once
// "email a Profesores": one message (subject, text, priority, read receipt, attached files) sent
// over SMTP to the teachers marked in the form (its selection is its own, never stored), with the school's mail settings of CENTRO and
// the server password from the mail settings' secure store.
//
// The message goes to the school's own address (CENTRO.E_MAIL) with the selected teachers in
// blind copy: no teacher sees the others' addresses. The connection is encrypted (STARTTLS, or
// TLS from the start on port 465); sending in clear needs the mail settings' explicit
// permission (common::EnvioCorreoSinCifrar) and is announced before each sending. The sending runs on a
// thread of its own: the window keeps painting and answering while the server is spoken to, the
// status bar tells the phase, "Cancelar envío" stops it, and when it ends every addressee's
// outcome is listed: sent, refused by the server (with its reply) or not sent because the
// transfer failed. A refused addressee or a dropped connection is never shown as sent. Attached
// files are regular files of at most kTamanoMaximoAdjuntos bytes altogether.
#include <QDialog>
#include <QSet>
#include <QThread>
#include <memory>

#include "net/MailMessage.h"
#include "net/SmtpClient.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::staff {

inline constexpr qint64 kTamanoMaximoAdjuntos = 10 * 1024 * 1024;

class TEMailProfesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEMailProfesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEMailProfesForm() override;

  // The mail settings of CENTRO (host, port, user, authentication, sender).
  void actualizaConfiguracionSMTP();
  // The names of the marked teachers who have an address, in NOMBRE order.
  void CompletaListaDestinatarios();
  void BotonSelectProfesClick();  // the selection panel over the window
  void BitBtn1Click();            // "Cerrar": back to the send panel
  void btnAttachmentClick();
  void bbtnOkClick();             // "&Enviar email": starts the sending
  void BitBtn4Click();            // "&Configuración"
  void CancelarEnvioClick();      // "Cancelar envío": stops the sending in progress
  // Adds a file to the message; false (with a message) when it is not a regular readable file or
  // the attachments would exceed kTamanoMaximoAdjuntos.
  bool Adjuntar(const QString& fichero);
  void QuitarAdjuntoClick();      // "Quitar fichero": takes the chosen attachment off the message
  // A selection button of the panel by its caption ("Tutores", "desmarcar todos"…).
  void Marcar(const QString& boton);
  // Marks or unmarks the teacher of that CLAVE (a double click on his row does).
  void CambiaMarca(const QString& clave, bool marcado);
  // The CLAVE of the teachers marked, sorted.
  QStringList Marcados() const;

  bool Enviando() const { return hilo_ != nullptr; }
  // The last sending's outcome, per addressee.
  const net::SendResult& UltimoEnvio() const { return ultimo_; }
  net::SmtpSettings Configuracion() const { return smtp_; }
  const net::MailMessage& Mensaje() const { return mensaje_; }

  void done(int r) override;

  common::ContextoPrincipal& Principal;
  data::TableDataset* Profes;
  data::TableDataset* TablaCentro;

  QWidget *PanelEnvio, *PanelSeleccion;
  QLineEdit* EditTitulo;
  QPlainTextEdit* MemoCuerpo;
  QComboBox* cboPriority;
  QCheckBox* Confirmar;
  QListWidget* ListaDestinatarios;
  QTreeWidget* lvFiles;
  QTreeWidget* ResultadoEnvio;
  QPushButton *BotonCancelarEnvio, *BotonQuitarAdjunto;
  QPushButton *BotonAdjuntar, *BotonEnviar, *BotonSelectProfes, *BotonConfiguracion, *BotonSalir,
      *BotonAyuda;
  QStatusBar* BarraEstado;
  ui::DbGrid* GridProfes;
  ui::DbNavigator* NavegadorProfes;
  QList<QPushButton*> BotonesSeleccion;
  QPushButton* BitBtn1;

 private:
  void ConstruirEnvio();
  void ConstruirSeleccion();
  void DesmarcarTodos();
  void EnvioTerminado();
  void Estado(const QString& texto);
  void MostrarAdjuntos();

  net::SmtpSettings smtp_;
  QString remitente_;
  net::MailMessage mensaje_;
  net::SmtpClient cliente_;
  net::SendResult ultimo_;
  QStringList nombresEnvio_;  // the teacher of each address of the blind copy list
  QThread* hilo_ = nullptr;
  QSet<QString> Marcados_;  // CLAVE of the teachers marked: in this form alone, for this message
};

}  // namespace tav::staff
