#include "reader/Reader.h"

int main(int argc, char** argv) { return tav::reader::ArrancarLumio32p(argc, argv); }
