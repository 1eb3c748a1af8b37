// The subject list of the one-subject listings: which entry a count takes, chosen or typed.
#include <gtest/gtest.h>

#include <QComboBox>

#include "listings/EleccionAsignatura.h"

namespace {

using tav::listings::EntradaElegida;
using tav::listings::PonerEntradas;

TEST(EleccionAsignatura, TheEntryChosenOrTheOneTypedOverItLetterCaseAside) {
  const QStringList entradas = {QStringLiteral("Matemáticas"), QStringLiteral("Lengua"),
                                QStringLiteral("Lengua (LEN2)")};
  struct Caso {
    int indice;      // the entry chosen in the list (-1: none)
    QString tecleo;  // the text typed over it (null: nothing typed)
    int esperada;
  };
  const Caso casos[] = {
      {1, {}, 1},
      {0, QStringLiteral("lengua (len2)"), 2},
      {-1, QStringLiteral("MATEMÁTICAS"), 0},
      {2, QStringLiteral("Física"), -1},
      {-1, {}, -1},
      {1, QStringLiteral(""), -1},
  };
  for (const Caso& c : casos) {
    QComboBox lista;
    lista.setEditable(true);
    PonerEntradas(&lista, entradas);
    ASSERT_EQ(lista.currentIndex(), -1);
    lista.setCurrentIndex(c.indice);
    if (!c.tecleo.isNull()) lista.setEditText(c.tecleo);
    EXPECT_EQ(EntradaElegida(&lista, entradas), c.esperada)
        << c.indice << " " << c.tecleo.toStdString();
  }
}

}  // namespace
