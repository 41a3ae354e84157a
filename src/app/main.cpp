#include <cstdio>

int main() {
  std::printf("apsis %s\n", APSIS_VERSION);
  return 0;
}
