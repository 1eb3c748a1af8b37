#pragma once
// The stored definitions of user-defined listings: a new listing with its columns, a free key
// for it, a listing deleted with its columns.
#include <optional>

#include "MotorListado.h"

namespace tav::designer {

// A key 0..9999 no listing of `clase` has: a few random draws, then the first free one; nullopt
// when every key is taken.
std::optional<int> NuevaClave(const common::ContextoPrincipal& principal, const ClaseListado& clase);

// Stores the header of a new listing with the defaults ("Nuevo Listado", A4 portrait, margins of
// 10 mm, boxed, lines of 6 mm, Arial 10) and one column per field of the listed table but the
// photograph, then the calculated ones, none printed until given a position. Header and columns
// are stored together, so that a listing never lacks either.
void CrearListado(const common::ContextoPrincipal& principal, const ClaseListado& clase, int clave);

// The columns of the listing that print: those given a horizontal position.
int ColumnasImpresas(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                     int clave);

// Deletes the columns of the listing, then its header.
void BorrarListado(const common::ContextoPrincipal& principal, const ClaseListado& clase, int clave);

// Deletes the columns whose listing is gone; how many.
int BorrarColumnasHuerfanas(const common::ContextoPrincipal& principal, const ClaseListado& clase);

}  // namespace tav::designer
