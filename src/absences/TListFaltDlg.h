#pragma once
// "Listados de faltas": the absences of one group, or of one pupil, between two days, listed in
// detail (LISTFAL1.TLF, one line per absence), as totals per pupil (LISTFAL2.TLF) or as totals
// per pupil and subject (LISTFAL3.TLF). The work tables are filled for the selection first
// (GenerarTablasFaltas); a selection with nothing to list says so instead of printing an empty
// listing. The dialog stays open for another listing.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::ui {
class DateLineEdit;
}

namespace tav::absences {

class TListFaltDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TListFaltDlg(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void OKBtnClick();

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QLineEdit* NExpEdit;
  ui::DateLineEdit* DesdeEditDate;
  ui::DateLineEdit* HastaEditDate;
  QButtonGroup* RadioGroup1;  // 0 "Detalle", 1 "Totales", 2 "Totales por asignatura"
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

}  // namespace tav::absences
