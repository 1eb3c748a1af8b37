#pragma once
// The numbered-text forms: texts, each under a short code, that other forms pick by code (the
// observations and the comments of the grade forms are the first). The members work alike and
// differ only in their table, texts and templates, given by a DefinicionTextos:
//  - each code shows a running number "Nº" (1, 2, 3 … in code order), taken at opening into a
//    scratch table of the workstation folder; codes added while the form is open show none
//    until it is opened again;
//  - a code must hold at least one character and not be stored already; messages call it by
//    its column's title;
//  - the table never grows past 999 rows: an insert at that size does not start;
//  - a double click on the column "Imprimir" marks or unmarks a row; "Todos" prints every row,
//    "Seleccionados" the marked ones (copied into a second scratch table the template reads).
#include <QHash>
#include <QSet>
#include <cstdint>

#include "common/DefinicionTextos.h"
#include "common/TFamiliaCodigosForm.h"

class QLabel;

namespace tav::common {

class TTextosNumeradosForm : public TFamiliaCodigosForm {
  Q_OBJECT
 public:
  static constexpr int kMaximoFilas = 999;

  TTextosNumeradosForm(ContextoPrincipal& principal, DefinicionTextos textos,
                       QWidget* parent = nullptr);

  void TodosClick();
  void SeleccionadosClick();
  // Marks or unmarks the current row for "Seleccionados".
  void MarcarFila(int fila);
  bool Marcada(std::uint32_t recno) const { return Marcadas.contains(recno); }
  // The running number of a code, 0 when it had none at opening.
  int Numero(const QString& codigo) const { return Numeros.value(codigo.trimmed(), 0); }

  QPushButton* BotonTodos;
  QPushButton* BotonSeleccionados;

 private:
  void NumerarCodigos();
  void ComprobarLimite() const;

  DefinicionTextos Textos;
  QHash<QString, int> Numeros;
  QSet<std::uint32_t> Marcadas;
};

}  // namespace tav::common
