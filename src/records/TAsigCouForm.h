#pragma once
// "Definición de asignaturas de COU": which subject code of the study plan stands for each fixed
// COU subject (section ActasCOU of TAV32.INI), one box per key beside its subject. OK writes the
// boxes as typed into the installation's copy of the file; Cancel leaves it as it was. The next
// COU record reads them.
#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::records {

class TAsigCouForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAsigCouForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void FormCreate();
  void BitBtn1Click();

  QLineEdit *Edit11, *Edit13, *Edit14, *Edit15, *Edit16, *Edit17;
  QLineEdit *Edit21, *Edit22, *Edit23, *Edit24, *Edit25, *Edit26;
  QLineEdit *EditLen, *EditFil, *EditId1, *EditId2, *EditId3, *EditId4;
  QPushButton *BitBtn1, *BitBtn2;

  // The box of each key of the section.
  QLineEdit* Caja(const QString& clave) const { return Cajas_.value(clave); }

 private:
  common::ContextoPrincipal& Principal;
  QHash<QString, QLineEdit*> Cajas_;
};

}  // namespace tav::records
