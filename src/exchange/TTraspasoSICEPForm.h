#pragma once
// "Traspaso a SICEP": the pupils of the year as the text file the outside pupil-census system
// SICEP loads. "Mostrar" maps every pupil who has not left into a row of the work table
// DAT_SICEP of the data folder (kept between openings, so corrections made in the grid survive);
// the user corrects or completes the rows; "Traspasar" writes every row to "DatosSICEP.TXT" in
// the data folder. Both runs go on in the wait window; what they have to say comes after it.
#include <QDialog>
#include <QList>
#include <optional>

#include "exchange/CodigosSICEP.h"
#include "exchange/TraspasoSICEP.h"
#include "ui/MessageBox.h"

class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
class TWaitForm;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::exchange {

class TTraspasoSICEPForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTraspasoSICEPForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TTraspasoSICEPForm() override;

  void BotonContarClick();
  void BotonGuardarClick();

  // What a run tells the user, in order, once the wait window has closed: a box shown from
  // inside the job would come up in front of that window, which would stay on the screen behind
  // it until the user answered.
  struct Mensaje {
    ui::Icon icono = ui::Icon::None;
    QString texto;
    bool pitido = false;
  };
  using Mensajes = QList<Mensaje>;

  // Before "Mostrar" runs: whether to keep the rows of an earlier run (asked only when there are
  // any); nothing, after saying so, when there is no pupil to map.
  std::optional<bool> PrepararConteo();
  // The two runs, as the buttons start them inside the wait window.
  Mensajes Contar(bool conservar, const AvanceSICEP& avance = {});
  Mensajes HacerTraspaso(const AvanceSICEP& avance = {});
  void Mostrar(const Mensajes& mensajes);

  QString RutaFichero() const;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwNivelCurso;
  data::TableDataset* wwViasTipo2;
  data::TableDataset* TablaAux;
  ui::DbGrid* wwDBGrid;
  ui::DbNavigator* DBNavigator1;
  QLabel* Pista;
  QPushButton* BotonContar;
  QPushButton* BotonGuardar;
  QPushButton* BotonSalir;

 private:
  static AvanceSICEP Avance(common::TWaitForm& espera);
  void CopiaPlantilla(const QString& tabla);
  void MostrarRejilla(bool visible);
  CodigosEstudios Estudios;
};

}  // namespace tav::exchange
