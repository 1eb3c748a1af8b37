#include "shell/Arranque.h"

int main(int argc, char** argv) { return tav::shell::ArrancarTav32(argc, argv); }
