/*
 * Checks how a word finds its verb, which table entries carry the two flags, and how a command
 * line splits into verb and testigo. BuscarVerbo returns a pointer into the definitions or null,
 * while LeerLineaOrdenes returns strings that are compared as they come. The tests share no state,
 * so they can run alone or in any order.
 */
#include <gtest/gtest.h>

#include "reader/Verbos.h"

using namespace tav::reader;

TEST(Verbos, SeReconocenPorSuNombreEnteroSinMirarMayusculas) {
  struct Caso {
    QString palabra;
    const char* verbo;  // null: no verb
  };
  const QList<Caso> casos{
      {QStringLiteral("NotasLeer"), "NotasLeer"},
      {QStringLiteral("notasleer"), "NotasLeer"},
      {QStringLiteral("FALTAS2IMPRIMIR"), "Faltas2Imprimir"},
      {QStringLiteral("Directorio"), "Directorio"},
      {QStringLiteral("Notas"), nullptr},
      {QStringLiteral("NotasLeerYa"), nullptr},
      {QStringLiteral(" NotasLeer"), nullptr},
      {QString(), nullptr},
      // Far longer than any verb: simply no verb.
      {QStringLiteral("NotasLeer") + QString(500, QLatin1Char('x')), nullptr},
  };
  for (const Caso& c : casos) {
    const DefinicionVerbo* d = BuscarVerbo(c.palabra);
    if (!c.verbo) {
      EXPECT_EQ(d, nullptr) << c.palabra.toStdString();
    } else {
      // ASSERT, not EXPECT: a null result has to end the test here, because the next line reads
      // through the pointer.
      ASSERT_NE(d, nullptr) << c.palabra.toStdString();
      EXPECT_EQ(d->nombre, QString::fromLatin1(c.verbo));
    }
  }
}

TEST(Verbos, LosQueGrabanEnLasTablasSonLosDeLecturaYLasClavesDeNotas) {
  QStringList escriben, alActivar;
  for (const DefinicionVerbo& d : TablaVerbos()) {
    if (d.escribe) escriben << d.nombre;
    if (d.alActivar) alActivar << d.nombre;
  }
  // The lists are filled in table order and compared position by position, so swapping two flagged
  // rows fails here even with the same flags.
  EXPECT_EQ(escriben, (QStringList{QStringLiteral("NotasConfigurar"), QStringLiteral("NotasLeer"),
                                   QStringLiteral("FaltasLeer"), QStringLiteral("FotosLeer")}));
  EXPECT_EQ(alActivar, (QStringList{QStringLiteral("NotasLeer"), QStringLiteral("FaltasLeer"),
                                    QStringLiteral("FotosLeer")}));
  EXPECT_EQ(TablaVerbos().size(), 13u);
}

TEST(Verbos, LaLineaDeOrdenesDaElVerboYElTestigoSinLaRaiz) {
  struct Caso {
    QStringList args;
    QString verbo, testigo;
  };
  const QString p = QStringLiteral("Lumio32p");
  // The root may follow as its own argument or after an equals sign. If its value counted as a
  // word, "/r" would become the verb in the fourth case.
  const QList<Caso> casos{
      {{p}, {}, {}},
      {{p, QStringLiteral("NotasLeer")}, QStringLiteral("NotasLeer"), {}},
      {{p, QStringLiteral("NotasLeer"), QStringLiteral("LUMIO-x.TST"), QStringLiteral("otra")},
       QStringLiteral("NotasLeer"),
       QStringLiteral("LUMIO-x.TST")},
      {{p, QStringLiteral("--root"), QStringLiteral("/r"), QStringLiteral("Directorio")},
       QStringLiteral("Directorio"),
       {}},
      {{p, QStringLiteral("FotosLeer"), QStringLiteral("--root=/r"), QStringLiteral("T")},
       QStringLiteral("FotosLeer"),
       QStringLiteral("T")},
  };
  for (const Caso& c : casos) {
    const LineaOrdenes l = LeerLineaOrdenes(c.args);
    EXPECT_EQ(l.Verbo, c.verbo) << c.args.join(' ').toStdString();
    EXPECT_EQ(l.Testigo, c.testigo) << c.args.join(' ').toStdString();
  }
}
