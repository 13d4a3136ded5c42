# Tests of the connection layer.
add_veldra_test(net_tests REMOTE_HOST net/net_fixtures.cpp net/loopback_sockets.cpp
                net/address_test.cpp net/slot_table_test.cpp net/client_connect_test.cpp
                net/remote_connect_test.cpp
                ${NET_PLATFORM_FREE_TESTS})
