/*
 * Hands the command line to Main and returns its exit code.
 */
#include "app/program.hpp"

int main(int argc, char** argv) { return apsis::app::Main(argc, argv); }
