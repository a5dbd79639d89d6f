# The corpus test takes the pictures out of real bills, so it links the readers too.
varnet_add_test_suite(pdf varnet_pdf varnet_readers varnet_version)
