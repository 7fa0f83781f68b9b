// datacheck: checks a data set's plain script sources as the game reads them (see DataCheck.h).
#include "tools/datacheck/DataCheck.h"

int main(int argc, char** argv)
{
    return datacheck::Run(argc, argv);
}
