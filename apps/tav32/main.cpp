#include "shell/Arranque.h"

int main(int argc, char** argv) { return ArrancarTav32(argc, argv); }
