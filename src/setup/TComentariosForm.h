#pragma once
// "Definición de Comentarios": the comment texts (memos) under a three-character code, the twin
// of the observations form (a numbered-text form, TTextosNumeradosForm.h). A double click on a
// comment's text opens it in the memo editor.
#include "common/TTextosNumeradosForm.h"

namespace tav::setup {

class TComentariosForm : public common::TTextosNumeradosForm {
  Q_OBJECT
 public:
  // Opens the table and numbers its codes; throws the engine's error on failure.
  explicit TComentariosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
};

}  // namespace tav::setup
