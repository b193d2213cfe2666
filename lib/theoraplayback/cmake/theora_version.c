/* Prints the Theora decoder library's version text; run once when the build is configured. */
#include <stdio.h>
#include <theora/theoradec.h>

int main(void)
{
	printf("%s", th_version_string());
	return 0;
}
